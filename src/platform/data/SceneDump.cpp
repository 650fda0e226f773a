/*
 * Turns a live object tree into indented JSON text. Dump hands its object to DumpObject both as
 * the node to write and as the fixed root; DumpObject writes the header and pose, runs a
 * JsonDumpVisitor over the components it keeps, then calls itself for the children. The visitor
 * copies fields into the JSON node it was given and opens a further visitor for records and list
 * elements. The root travels through all these calls because RefJson writes references relative to
 * it.
 */
#include "platform/data/SceneFile.h"

// Dumping: an object and everything below it as text in the data format,
// through the field visitor, for tests and debug output.

#include <charconv>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/data/Assets.h"
#include "platform/scene/GameObject.h"

namespace engine {

namespace {

using ordered = nlohmann::ordered_json;

// A reference as the data format writes it: "ref" for an object below the
// dumped one, "asset" (with "in" for an object inside that template) for a
// template, "object" with the scene path otherwise; "class" names a component.
// Members come in name order.
ordered RefJson(const Object* target, const GameObject& dumpRoot) {
    if (target == nullptr) {
        return nullptr;
    }
    const GameObject* object = dynamic_cast<const GameObject*>(target);
    std::string className;
    if (object == nullptr) {
        if (const auto* component = dynamic_cast<const Component*>(target)) {
            object = component->gameObject();
            className = component->type().name;
        }
    }
    // Reached with null when the target is neither a game object nor a component; such a reference
    // is written like an empty one.
    if (object == nullptr) {
        return nullptr;
    }
    // The map sorts the names and ordered_json keeps insertion order, so a component inside a
    // template always prints as "asset", "class", "in".
    std::map<std::string, std::string> members;
    const Transform* rootT = dumpRoot.transform();
    // Tested before the asset lookup, so links among the dumped objects stay relative even when
    // the dumped tree is itself a template.
    if (object->transform()->IsChildOf(rootT)) {
        std::string path;
        // Walks upwards and puts each name in front, leaving out the root's own: for C under B
        // under the dumped A, the path grows from "C" to "B/C". The loop has no null check; it
        // relies on IsChildOf having found rootT above.
        for (const Transform* t = object->transform(); t != rootT; t = t->parent()) {
            path = path.empty() ? std::string(t->gameObject()->name())
                                : std::string(t->gameObject()->name()) + "/" + path;
        }
        members["ref"] = path;
    } else if (std::string asset = Assets::PathOf(object->transform()->root()->gameObject());
               !asset.empty()) {
        members["asset"] = asset;
        if (object->transform()->parent() != nullptr) {
            members["in"] = object->Path();
        }
    } else {
        members["object"] = object->Path();
    }
    if (!className.empty()) {
        members["class"] = className;
    }
    ordered ref = ordered::object();
    for (const auto& [key, value] : members) {
        ref[key] = value;
    }
    return ref;
}

// Floats print with the fewest digits that read back as the same float, so a
// dump shows 0.3 rather than 0.30000001192092896.
double Short(float value) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    if (ec != std::errc()) {
        return value;
    }
    // Reading the short text as a double is what drops the extra digits: 0.3f prints as "0.3" and
    // comes back as the double nearest 0.3. If the read failed, result would still hold the
    // plainly widened value.
    double result = value;
    std::from_chars(buffer, end, result);
    return result;
}

ordered Numbers(std::initializer_list<float> values) {
    ordered list = ordered::array();
    for (float v : values) {
        list.push_back(Short(v));
    }
    return list;
}

// Writes into a node owned by the caller, which must outlive the visitor. The fields arrive as
// non-const references because the interface also serves reading; nothing here changes them.
class JsonDumpVisitor final : public FieldVisitor {
  public:
    JsonDumpVisitor(ordered& out, const GameObject& root) : out_(out), root_(root) {}

    void Visit(const char* name, bool& v) override { Put(name, v); }
    void Visit(const char* name, int& v) override { Put(name, v); }
    void Visit(const char* name, float& v) override { Put(name, Short(v)); }
    void Visit(const char* name, double& v) override { Put(name, v); }
    void Visit(const char* name, std::string& v) override { Put(name, v); }
    void Visit(const char* name, Vector2& v) override { Put(name, Numbers({v.x, v.y})); }
    void Visit(const char* name, Vector3& v) override { Put(name, Numbers({v.x, v.y, v.z})); }
    void Visit(const char* name, Vector4& v) override { Put(name, Numbers({v.x, v.y, v.z, v.w})); }
    // Written as three Euler angles, the form in which the reader takes three numbers for a
    // rotation.
    void Visit(const char* name, Quaternion& v) override {
        Vector3 e = v.eulerAngles();
        Put(name, Numbers({e.x, e.y, e.z}));
    }
    void Visit(const char* name, Color& v) override { Put(name, Numbers({v.r, v.g, v.b, v.a})); }
    void VisitEnum(const char* name, int& v, const EnumInfo& info) override {
        // A value without a name is written as its number, so it still shows in the dump.
        const char* member = info.NameOf(v);
        if (member != nullptr) {
            Put(name, member);
        } else {
            Put(name, v);
        }
    }
    void VisitRef(const char* name, RefBase& ref, const RefTarget&) override {
        Put(name, RefJson(ref.GetObject(), root_));
    }
    void VisitRecord(const char* name, RecordAccess& record) override {
        ordered nested = ordered::object();
        JsonDumpVisitor inner(nested, root_);
        record.Visit(inner);
        Put(name, nested);
    }
    void VisitList(const char* name, ListAccess& list) override {
        ordered items = ordered::array();
        for (std::size_t i = 0; i < list.Size(); ++i) {
            // Starts as JSON null: a nameless visit replaces it whole, while a named one turns it
            // into an object with that member.
            ordered item;
            JsonDumpVisitor inner(item, root_);
            list.VisitElement(inner, i);
            items.push_back(item);
        }
        Put(name, items);
    }

  private:
    template <class T>
    void Put(const char* name, const T& value) {
        // A null name means the visitor stands for a single list element, so the value becomes the
        // node itself.
        if (name == nullptr) {
            out_ = value;
        } else {
            out_[name] = value;
        }
    }
    ordered& out_;
    const GameObject& root_;
};

// `root` stays the top of the dump through the recursion while `object` moves down; passing the
// child as root would change what "ref" paths are relative to.
ordered DumpObject(const GameObject& object, const GameObject& root) {
    ordered node = ordered::object();
    node["name"] = std::string(object.name());
    node["layer"] = object.layer();
    node["tag"] = object.tag();
    node["active"] = object.activeSelf();
    const Transform* t = object.transform();
    node["position"] = Numbers({t->localPosition().x, t->localPosition().y, t->localPosition().z});
    Vector3 e = t->localEulerAngles();
    node["rotation"] = Numbers({e.x, e.y, e.z});
    node["scale"] = Numbers({t->localScale().x, t->localScale().y, t->localScale().z});
    ordered components = ordered::array();
    for (std::size_t i = 0; i < object.componentCount(); ++i) {
        Component* component = object.GetComponentAt(i);
        // A plain transform is the object's pose above; a kind of transform
        // (an interface rectangle) has fields of its own, written as a file
        // gives them: a component entry of its class.
        const bool plainTransform = component == t && &t->type() == &ComponentTypeOf<Transform>();
        if (plainTransform || component->IsDestroyed()) {
            continue;
        }
        ordered fields = ordered::object();
        fields["class"] = component->type().name;
        // The visitor adds to the object that already holds "class", so the class name prints
        // first and the fields follow in the order Fields visits them.
        JsonDumpVisitor dumper(fields, root);
        component->Fields(dumper);
        components.push_back(fields);
    }
    node["components"] = components;
    ordered children = ordered::array();
    for (const Transform* child : t->children()) {
        if (!child->gameObject()->IsDestroyed()) {
            children.push_back(DumpObject(*child->gameObject(), root));
        }
    }
    node["children"] = children;
    return node;
}

}  // namespace

std::string SceneFile::Dump(const GameObject& object) {
    return DumpObject(object, object).dump(2);
}

}  // namespace engine
