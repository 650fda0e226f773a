/*
 * Builds live objects from parsed JSON. Load and LoadTemplate fill a BuildContext and call
 * BuildObject, which creates or clones an object, attaches it, then reads its header, its
 * components and its children, recursing through ReadChildren. Field values pass through
 * JsonReadVisitor, which keeps a field's old value and logs a warning when the JSON does not fit.
 * References are only queued in the context on the way; ResolveRefs must run after the whole tree
 * exists. A named model is first turned into JSON children, so it takes the same path. LoadIndex
 * stands apart and just lists scenes.
 */
#include "platform/data/SceneFile.h"

// Reading data files into objects. Sections: file reading; the reading
// visitor; models; building objects; the public entry points. References the fields
// name are resolved in SceneReferences.cpp, and SceneDump.cpp writes objects
// back as text.

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <unordered_map>

#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/data/GltfFile.h"
#include "platform/data/JsonFile.h"
#include "platform/data/SceneReferences.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/World.h"

namespace engine {

using nlohmann::json;

// ---- file reading ----

namespace {

// Uses the default options, so a repeated key is not refused and its last value counts.
Result<json> ReadJsonFile(const std::string& file) {
    return JsonFile::Read(file);
}

// ---- the reading visitor ----

// Content past these bounds is refused with a warning: the engine walks
// hierarchies recursively, and a list is allocated whole before it is read.
constexpr int kMaxObjectDepth = 256;
constexpr std::size_t kMaxListLength = 100000;

// A JSON number as an int field takes it: whole numbers in range, and other
// numbers in range with the fraction dropped. False when it does not fit.
bool NumberToInt(const json& v, int& out) {
    constexpr auto kMin = std::numeric_limits<int>::min();
    constexpr auto kMax = std::numeric_limits<int>::max();
    // Must come before the signed test, because the library's is_number_integer is also true for
    // unsigned numbers, and a huge one would not survive the conversion to int64_t.
    if (v.is_number_unsigned()) {
        if (v.get<std::uint64_t>() > static_cast<std::uint64_t>(kMax)) {
            return false;
        }
        out = static_cast<int>(v.get<std::uint64_t>());
        return true;
    }
    if (v.is_number_integer()) {
        const auto whole = v.get<std::int64_t>();
        if (whole < kMin || whole > kMax) {
            return false;
        }
        out = static_cast<int>(whole);
        return true;
    }
    // A number with a fraction. The open bounds lie one past the int limits, so 2147483647.9 still
    // passes and is cut to 2147483647, while 2147483648.0 fails. The check precedes the cast
    // because casting a double that does not fit an int is undefined.
    const double d = v.get<double>();
    // Written so that NaN fails too.
    if (!(d > static_cast<double>(kMin) - 1.0 && d < static_cast<double>(kMax) + 1.0)) {
        return false;
    }
    out = static_cast<int>(d);
    return true;
}

// A JSON number as a float field takes it: finite and within a float's range.
bool NumberToFloat(const json& v, float& out) {
    const double d = v.get<double>();
    // Checked before the cast, since converting a double beyond float's range is undefined. 1e39
    // is a fine double but is refused here.
    if (!std::isfinite(d) || std::abs(d) > static_cast<double>(std::numeric_limits<float>::max())) {
        return false;
    }
    out = static_cast<float>(d);
    return true;
}

constexpr const char* kIntRange = "a whole number from -2147483648 to 2147483647";
constexpr const char* kFloatRange = "a number within a float's range (about 3.4e38)";

// Applies a JSON object's members to the fields a component or record visits.
// Fields the JSON does not mention keep their values; members no field takes
// are reported once the visit is over.
class JsonReadVisitor final : public FieldVisitor {
  public:
    // Keeps references to the node and the context, so both must outlive the visitor. `where` is
    // the readable place that warnings and queued references build on.
    JsonReadVisitor(const json& node, BuildContext& context, std::string where)
        : node_(node), context_(context), where_(std::move(where)) {}

    void Visit(const char* name, bool& value) override {
        if (const json* v = Member(name)) {
            if (v->is_boolean()) {
                value = v->get<bool>();
            } else if (v->is_number()) {
                // Numbers are accepted as flags: 0 is false and any other number is true.
                value = v->get<double>() != 0;
            } else {
                Mismatch(name, "true or false");
            }
        }
    }
    void Visit(const char* name, int& value) override {
        if (const json* v = Member(name)) {
            if (v->is_number()) {
                // NumberToInt writes only on success, so a refused number leaves the field as it
                // was. A fraction is cut rather than refused: 2.9 becomes 2 and -2.9 becomes -2.
                if (!NumberToInt(*v, value)) {
                    Mismatch(name, kIntRange);
                }
            } else if (v->is_boolean()) {
                value = v->get<bool>() ? 1 : 0;
            } else {
                Mismatch(name, "a whole number");
            }
        }
    }
    void Visit(const char* name, float& value) override {
        if (const json* v = Member(name)) {
            if (!v->is_number()) {
                Mismatch(name, "a number");
            } else if (!NumberToFloat(*v, value)) {
                Mismatch(name, kFloatRange);
            }
        }
    }
    void Visit(const char* name, double& value) override {
        if (const json* v = Member(name)) {
            if (v->is_number()) {
                value = v->get<double>();
            } else {
                Mismatch(name, "a number");
            }
        }
    }
    void Visit(const char* name, std::string& value) override {
        if (const json* v = Member(name)) {
            if (v->is_string()) {
                value = v->get<std::string>();
            } else {
                Mismatch(name, "a text");
            }
        }
    }
    void Visit(const char* name, Vector2& value) override {
        // Left unset on purpose: Numbers returns true only after filling the two entries used
        // here, as its least and greatest counts are equal. The Vector3 and Vector4 visits rely on
        // the same rule.
        float c[4];
        if (Numbers(name, c, 2, 2, "xy")) {
            value = Vector2(c[0], c[1]);
        }
    }
    void Visit(const char* name, Vector3& value) override {
        float c[4];
        if (Numbers(name, c, 3, 3, "xyz")) {
            value = Vector3(c[0], c[1], c[2]);
        }
    }
    void Visit(const char* name, Vector4& value) override {
        float c[4];
        if (Numbers(name, c, 4, 4, "xyzw")) {
            value = Vector4(c[0], c[1], c[2], c[3]);
        }
    }
    void Visit(const char* name, Quaternion& value) override {
        // Three numbers are Euler degrees, as authors write rotations; four are
        // the quaternion itself.
        const json* v = Peek(name);
        // The length decides the meaning, so it is looked at through Peek before Numbers takes the
        // member and marks it as used. The four numbers are normalized, so authors need not supply
        // a unit quaternion.
        if (v != nullptr && v->is_array() && v->size() == 4) {
            float c[4];
            if (Numbers(name, c, 4, 4, "xyzw")) {
                value = Quaternion(c[0], c[1], c[2], c[3]).normalized();
            }
            return;
        }
        float c[4];
        if (Numbers(name, c, 3, 3, "xyz")) {
            value = Quaternion::Euler(c[0], c[1], c[2]);
        }
    }
    void Visit(const char* name, Color& value) override {
        const json* v = Peek(name);
        if (v != nullptr && v->is_string()) {
            // Called only to mark the member as used; Peek does not, and ReportUnknown would
            // otherwise warn about a colour that was read.
            Member(name);
            if (!ParseHexColor(v->get<std::string>(), value)) {
                Mismatch(name, "a colour like \"#ff8800\" or [r, g, b, a]");
            }
            return;
        }
        // Alpha starts at 1 because three entries are enough: [1, 0, 0] gives opaque red, and so
        // does an object with only r, g and b.
        float c[4] = {0, 0, 0, 1};
        if (Numbers(name, c, 3, 4, "rgba")) {
            value = Color(c[0], c[1], c[2], c[3]);
        }
    }
    void VisitEnum(const char* name, int& value, const EnumInfo& info) override {
        if (const json* v = Member(name)) {
            if (v->is_number()) {
                int number = 0;
                // Stricter than a plain int field: the number must be written whole and must
                // belong to a named member. So 1.0 is refused here although an int field would
                // take it.
                if (!v->is_number_integer() || !NumberToInt(*v, number) ||
                    info.NameOf(number) == nullptr) {
                    Warn(FieldPlace(name) + ": " + v->dump() + " is no member of " + info.typeName);
                } else {
                    value = number;
                }
            } else if (v->is_string()) {
                int parsed = 0;
                if (info.ValueOf(v->get<std::string>(), parsed)) {
                    value = parsed;
                } else {
                    Warn(FieldPlace(name) + ": '" + v->get<std::string>() + "' is no member of " +
                         info.typeName);
                }
            } else {
                Mismatch(name, "a member name of " + std::string(info.typeName));
            }
        }
    }
    // Checks the shape of a reference and queues it; nothing is looked up yet, since the target
    // may stand later in the file. The queue holds the addresses of `ref` and `target`, so both
    // must stay in place until ResolveRefs has run.
    void VisitRef(const char* name, RefBase& ref, const RefTarget& target) override {
        const json* v = Member(name);
        if (v == nullptr) {
            return;
        }
        // An explicit null clears the reference, which is how an instance drops a link its
        // template had. Leaving the member out keeps the link.
        if (v->is_null()) {
            ref.Reset();
            return;
        }
        if (!v->is_object() || (!v->contains("ref") && !v->contains("asset"))) {
            Mismatch(name, "{ \"ref\": path } or { \"asset\": path }");
            return;
        }
        // When both members are present, "asset" wins and "ref" is not read.
        bool isAsset = v->contains("asset");
        const json& path = isAsset ? (*v)["asset"] : (*v)["ref"];
        if (!path.is_string()) {
            Mismatch(name, "a path text in the reference");
            return;
        }
        std::string className;
        if (auto it = v->find("class"); it != v->end() && it->is_string()) {
            className = it->get<std::string>();
        }
        // Cleared before it is queued, so a reference that cannot be resolved later does not go on
        // pointing at the old target. The texts are copied into the entry, which lets the JSON go
        // before ResolveRefs runs.
        ref.Reset();
        context_.refs.push_back(
            {&ref, &target, isAsset, path.get<std::string>(), className, FieldPlace(name)});
    }
    void VisitRecord(const char* name, RecordAccess& record) override {
        if (const json* v = Member(name)) {
            if (!v->is_object()) {
                Mismatch(name, "an object of fields");
                return;
            }
            // The nested visitor has its own set of used names, so it must report its unknown
            // members itself; the outer one sees only the record's name as used.
            JsonReadVisitor nested(*v, context_, FieldPlace(name));
            record.Visit(nested);
            nested.ReportUnknown();
        }
    }
    void VisitList(const char* name, ListAccess& list) override {
        if (const json* v = Member(name)) {
            if (!v->is_array()) {
                Mismatch(name, "a list");
                return;
            }
            // Exactly 100000 entries are still read; one more refuses the whole list and leaves
            // the field untouched.
            if (v->size() > kMaxListLength) {
                Mismatch(name, "a list of at most " + std::to_string(kMaxListLength) + " entries");
                return;
            }
            // The list gets its full length before an element is read. Growing it between elements
            // could move references whose addresses VisitRef has already queued.
            list.Resize(v->size());
            for (std::size_t i = 0; i < v->size(); ++i) {
                JsonReadVisitor element((*v)[i], context_,
                                        FieldPlace(name) + "[" + std::to_string(i) + "]");
                list.VisitElement(element, i);
                element.ReportUnknown();
            }
        }
    }

    // Warns about members of the object that no field took.
    void ReportUnknown() const {
        // In element mode a nameless visit took the whole node as one value. For a vector element
        // written as an object, x, y and z would otherwise be reported as unknown.
        if (!node_.is_object() || elementMode_) {
            return;
        }
        for (auto it = node_.begin(); it != node_.end(); ++it) {
            // "class" is read by ReadComponents and never asked for as a field, so it is not
            // counted as unknown.
            if (it.key() == "class" || used_.count(it.key()) != 0) {
                continue;
            }
            Warn("unknown field '" + it.key() + "' at " + where_);
        }
    }

  private:
    // A named member (marked as used) or, for a nameless list element, the node.
    const json* Member(const char* name) {
        // Remembered for ReportUnknown, since a nameless visit consumes the node without adding
        // anything to used_.
        if (name == nullptr) {
            elementMode_ = true;
            return &node_;
        }
        if (!node_.is_object()) {
            return nullptr;
        }
        auto it = node_.find(name);
        if (it == node_.end()) {
            return nullptr;
        }
        // Marked as soon as it is found, even if its value turns out to be unfit; the author then
        // gets the mismatch warning alone and not an unknown-field warning too.
        used_.insert(name);
        return &*it;
    }
    // Finds what Member would find but records nothing, for visits that choose a reading by the
    // value's type or length. Whoever uses the value must still go through Member.
    const json* Peek(const char* name) const {
        if (name == nullptr) {
            return &node_;
        }
        if (!node_.is_object()) {
            return nullptr;
        }
        auto it = node_.find(name);
        return it == node_.end() ? nullptr : &*it;
    }

    // Reads a list of minCount to maxCount numbers, or an object with one member per letter of
    // `keys`. On failure `out` may be partly written, so callers use it only when this returns
    // true. `out` needs room for maxCount numbers and for as many as there are letters in `keys`.
    bool Numbers(const char* name, float* out, std::size_t minCount, std::size_t maxCount,
                 const char* keys) {
        const json* v = Member(name);
        if (v == nullptr) {
            return false;
        }
        if (v->is_array() && v->size() >= minCount && v->size() <= maxCount) {
            for (std::size_t i = 0; i < v->size(); ++i) {
                if (!(*v)[i].is_number()) {
                    Mismatch(name, "numbers");
                    return false;
                }
                if (!NumberToFloat((*v)[i], out[i])) {
                    Mismatch(name, kFloatRange);
                    return false;
                }
            }
            return true;
        }
        if (v->is_object()) {
            std::size_t count = std::string_view(keys).size();
            for (std::size_t i = 0; i < count; ++i) {
                std::string key(1, keys[i]);
                auto it = v->find(key);
                if (it != v->end() && it->is_number()) {
                    if (!NumberToFloat(*it, out[i])) {
                        Mismatch(name, kFloatRange);
                        return false;
                    }
                } else if (i < minCount) {
                    Mismatch(name, "members " + std::string(keys));
                    return false;
                }
            }
            return true;
        }
        Mismatch(name, "a list of " + std::to_string(minCount) + " numbers");
        return false;
    }

    // Accepts "#rrggbb" and "#rrggbbaa" in either case. `color` is assigned only at the end, so a
    // bad digit halfway changes nothing.
    static bool ParseHexColor(const std::string& text, Color& color) {
        if (text.size() != 7 && text.size() != 9) {
            return false;
        }
        if (text[0] != '#') {
            return false;
        }
        float c[4] = {0, 0, 0, 1};
        // Pair i sits at characters 1 + 2i and 2 + 2i. Seven characters give three pairs and leave
        // alpha at 1; nine give a fourth pair for alpha. In "#ff8800" the pair "88" makes 8 * 16 +
        // 8 = 136, and 136 / 255 is about 0.533.
        for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
            unsigned value = 0;
            for (std::size_t k = 1 + i * 2; k < 3 + i * 2; ++k) {
                char ch = text[k];
                value *= 16;
                if (ch >= '0' && ch <= '9') {
                    value += static_cast<unsigned>(ch - '0');
                } else if (ch >= 'a' && ch <= 'f') {
                    value += static_cast<unsigned>(ch - 'a' + 10);
                } else if (ch >= 'A' && ch <= 'F') {
                    value += static_cast<unsigned>(ch - 'A' + 10);
                } else {
                    return false;
                }
            }
            c[i] = static_cast<float>(value) / 255.0f;
        }
        color = Color(c[0], c[1], c[2], c[3]);
        return true;
    }

    // Where a field is, for warnings: "Gun(UnitTower).stats[0].cost". A
    // nameless list element is the list entry itself, already named
    // "stats[0]" by the list.
    std::string FieldPlace(const char* name) const {
        return name != nullptr ? where_ + "." + name : where_;
    }
    void Mismatch(const char* name, const std::string& expected) const {
        Warn(FieldPlace(name) + ": expected " + expected + "; the field keeps its value");
    }
    void Warn(const std::string& message) const {
        Debug::LogWarning(context_.file + ": " + message);
    }

    const json& node_;
    BuildContext& context_;
    std::string where_;
    std::set<std::string> used_;
    bool elementMode_ = false;
};

// ---- models ----

// An object's "model" becomes children written as the file would have
// written them, so that everything after (merging with the JSON's own
// children, references into the model's nodes, cloning, dumps) deals with
// ordinary objects.
json ModelNodeObject(const GltfModel& model, int index, const std::string& modelPath) {
    // The index is used unchecked, so the model's roots and child lists must hold valid node
    // numbers.
    const GltfNode& node = model.nodes[static_cast<std::size_t>(index)];
    // The rotation is written as four numbers, which the reader takes as the quaternion itself;
    // three would be read as Euler degrees.
    json object = {
        {"name", node.name},
        {"position", {node.position.x, node.position.y, node.position.z}},
        {"rotation", {node.rotation.x, node.rotation.y, node.rotation.z, node.rotation.w}},
        {"scale", {node.scale.x, node.scale.y, node.scale.z}},
    };
    if (node.mesh >= 0) {
        // The mesh is addressed as the model's path, "#" and the mesh name, for instance
        // "a/b.glb#Body". The path is the one given in the data file, without the assets root.
        const std::string& mesh = model.meshes[static_cast<std::size_t>(node.mesh)].name;
        object["components"] =
            json::array({{{"class", "MeshRenderer"}, {"mesh", modelPath + "#" + mesh}}});
    }
    if (!node.children.empty()) {
        json children = json::array();
        for (int child : node.children) {
            children.push_back(ModelNodeObject(model, child, modelPath));
        }
        object["children"] = std::move(children);
    }
    return object;
}

// Declared ahead because MergeObject and MergeChildren call each other, one level of the hierarchy
// per round.
void MergeChildren(json& into, const json& from);

// A JSON child named as a model node: its components are added to the node's,
// its children merged the same way, and its other keys (the transform's
// among them) win.
void MergeObject(json& into, const json& from) {
    for (auto it = from.begin(); it != from.end(); ++it) {
        auto existing = into.find(it.key());
        if (it.key() == "components" && it->is_array() && existing != into.end() &&
            existing->is_array()) {
            // Appended, not matched by class: a node with [MeshRenderer] and a child entry with
            // [X] ends with [MeshRenderer, X], and the model's component comes first.
            existing->insert(existing->end(), it->begin(), it->end());
        } else if (it.key() == "children" && it->is_array() && existing != into.end() &&
                   existing->is_array()) {
            MergeChildren(*existing, *it);
        } else {
            // Also the way in for "components" or "children" that the model node does not have:
            // the JSON's list is then taken as it is.
            into[it.key()] = *it;
        }
    }
}

// `into` holds the model's nodes of one level: only those take JSON children
// by name; the JSON's other children go beside them.
void MergeChildren(json& into, const json& from) {
    // Taken before the loop because `into` grows. With model nodes A and B and JSON children B, C
    // and C, B is merged, and both C entries are appended as separate objects, since only the
    // first two places are searched.
    const std::size_t modelNodes = into.size();
    for (const json& child : from) {
        json* match = nullptr;
        if (auto name = child.is_object() ? child.find("name") : child.end();
            name != child.end() && name->is_string()) {
            // The first node of that name takes the child, so when a level repeats a name its
            // later nodes cannot be reached from the JSON.
            for (std::size_t i = 0; i < modelNodes && match == nullptr; ++i) {
                if (into[i]["name"] == *name) {
                    match = &into[i];
                }
            }
        }
        if (match != nullptr) {
            MergeObject(*match, child);
        } else {
            into.push_back(child);
        }
    }
}

// The object's children with its model's nodes among them, as an object
// holding only "children"; nullopt when there is no model to add (a warning
// said why when one was named).
std::optional<json> ChildrenWithModel(const json& node, BuildContext& context,
                                      const std::string& where) {
    auto it = node.find("model");
    if (it == node.end()) {
        return std::nullopt;
    }
    const std::string prefix = context.file + ": " + where + ": ";
    if (!it->is_string()) {
        Debug::LogWarning(prefix + "\"model\" must be the path of a model file; ignored");
        return std::nullopt;
    }
    const std::string path = it->get<std::string>();
    // On failure nullopt sends BuildObject back to the node's own children, so these are still
    // built without the model.
    auto model = GltfFile::Read(Assets::Root() + "/" + path);
    if (!model.ok()) {
        Debug::LogWarning(prefix + "model '" + path + "' is not loaded (" +
                          model.error().ToString() + "); the object has no model parts");
        return std::nullopt;
    }
    json children = json::array();
    for (int root : model->roots) {
        children.push_back(ModelNodeObject(model.value(), root, path));
    }
    // Merged here because ReadChildren will be given the returned object instead of the node. For
    // the same reason a "children" that is no list must be reported here; ReadChildren would not
    // see it.
    if (auto own = node.find("children"); own != node.end()) {
        if (own->is_array()) {
            MergeChildren(children, *own);
        } else {
            Debug::LogWarning(prefix + "children: expected a list");
        }
    }
    return json{{"children", std::move(children)}};
}

// ---- building objects ----

void ReadPose(const json& node, GameObject& object, BuildContext& context,
              const std::string& where) {
    // ReportUnknown is not called on this reader: the node also holds "name", "components" and
    // other members that are not part of the pose.
    JsonReadVisitor reader(node, context, where);
    Transform* t = object.transform();
    // The current pose is the starting value, so an instance that gives only "position" keeps the
    // rotation and scale of its template.
    Vector3 position = t->localPosition();
    Vector3 scale = t->localScale();
    Quaternion rotation = t->localRotation();
    reader.Field("position", position);
    reader.Field("rotation", rotation);
    reader.Field("scale", scale);
    t->SetLocalPosition(position);
    t->SetLocalRotation(rotation);
    t->SetLocalScale(scale);
}

// Applies just the members that are present, so a cloned instance keeps the rest of what its
// template gave it.
void ReadObjectHeader(const json& node, GameObject& object, BuildContext& context,
                      const std::string& where) {
    auto wrong = [&](const char* key, const char* expected) {
        Debug::LogWarning(context.file + ": " + where + "." + key + ": expected " + expected +
                          "; ignored");
    };
    // A name that is no text was reported where the object's path was made.
    if (auto it = node.find("name"); it != node.end() && it->is_string()) {
        object.SetName(it->get<std::string>());
    }
    if (auto it = node.find("layer"); it != node.end()) {
        int layer = -1;
        // The whole-number test comes first because NumberToInt alone would cut 3.7 to 3. Layers
        // run from 0 to 31, and anything else leaves the layer unchanged.
        if (it->is_number_integer() && NumberToInt(*it, layer) && layer >= 0 && layer <= 31) {
            object.SetLayer(layer);
        } else {
            wrong("layer", "a whole number from 0 to 31");
        }
    }
    if (auto it = node.find("tag"); it != node.end()) {
        if (it->is_string()) {
            object.SetTag(it->get<std::string>());
        } else {
            wrong("tag", "a text");
        }
    }
    if (auto it = node.find("active"); it != node.end()) {
        if (it->is_boolean()) {
            // The object is not in a loaded scene yet, so this wakes nothing.
            object.SetActive(it->get<bool>());
        } else {
            wrong("active", "true or false");
        }
    }
    ReadPose(node, object, context, where);
}

// With `overrideExisting`, used for template instances, an entry changes the first component of
// exactly its class and attaches a new one if there is none. Without it, each entry attaches a
// component of its own, apart from entries for the transform.
void ReadComponents(const json& node, GameObject& object, BuildContext& context,
                    const std::string& where, bool overrideExisting) {
    auto it = node.find("components");
    if (it == node.end()) {
        return;
    }
    if (!it->is_array()) {
        Debug::LogWarning(context.file + ": " + where + ".components: expected a list");
        return;
    }
    for (const json& entry : *it) {
        if (!entry.is_object() || !entry.contains("class") || !entry["class"].is_string()) {
            Debug::LogWarning(context.file + ": " + where +
                              ": a component without a \"class\" name was skipped");
            continue;
        }
        std::string className = entry["class"].get<std::string>();
        const ComponentType* type = ComponentTypes::Find(className);
        if (type == nullptr) {
            Debug::LogWarning(context.file + ": " + where + ": unknown component type '" +
                              className + "' was skipped");
            continue;
        }
        Component* component = nullptr;
        if (overrideExisting) {
            for (std::size_t i = 0; i < object.componentCount(); ++i) {
                if (&object.GetComponentAt(i)->type() == type) {
                    component = object.GetComponentAt(i);
                    break;
                }
            }
        }
        // An object already has its transform, so an entry for it writes there instead of
        // attaching a second one. Naming the plain Transform class also works on an object whose
        // transform is of a special kind.
        if (component == nullptr &&
            (type == &ComponentTypeOf<Transform>() || type == &object.transform()->type())) {
            component = object.transform();
        }
        if (component == nullptr) {
            if (!type->create) {
                Debug::LogWarning(context.file + ": " + where + ": component type '" + className +
                                  "' cannot be created and was skipped");
                continue;
            }
            component = World::AttachComponentRaw(object, type->create());
        }
        // Fields run after the component is attached, so it already belongs to its object when its
        // values arrive. An entry that fails a check above is skipped alone and the remaining ones
        // are still read.
        JsonReadVisitor reader(entry, context, where + "(" + className + ")");
        component->Fields(reader);
        reader.ReportUnknown();
    }
}

GameObject* BuildObject(const json& node, Transform* parent, BuildContext& context,
                        const std::string& parentPath, int depth);

void ReadChildren(const json& node, GameObject& object, BuildContext& context,
                  const std::string& where, int depth) {
    auto it = node.find("children");
    if (it == node.end()) {
        return;
    }
    if (!it->is_array()) {
        Debug::LogWarning(context.file + ": " + where + ".children: expected a list");
        return;
    }
    for (const json& child : *it) {
        // Each entry makes a new object; none is matched by name with a child that a cloned
        // template already has. Null results are ignored, so a bad entry costs only itself and
        // what lies below it.
        BuildObject(child, object.transform(), context, where, depth + 1);
    }
}

// A component entry whose class is a kind of Transform (an interface
// rectangle) makes the object's transform of that class.
const ComponentType* TransformTypeOf(const json& node) {
    // Remembers the answer per class for the life of the program, since finding it out means
    // creating a component.
    static std::unordered_map<const ComponentType*, bool> isTransform;
    auto it = node.find("components");
    if (it == node.end() || !it->is_array()) {
        return nullptr;
    }
    for (const json& entry : *it) {
        auto cls = entry.is_object() ? entry.find("class") : entry.end();
        if (!entry.is_object() || cls == entry.end() || !cls->is_string()) {
            continue;
        }
        const ComponentType* type = ComponentTypes::Find(cls->get<std::string>());
        // The plain Transform is passed over because it asks for nothing special, and the search
        // goes on for an entry that does.
        if (type == nullptr || !type->create || type == &ComponentTypeOf<Transform>()) {
            continue;
        }
        auto known = isTransform.find(type);
        if (known == isTransform.end()) {
            // Creates one component just to ask whether it is a Transform, and drops it at once.
            // This happens once per class, so a component's constructor must tolerate being run
            // without an object.
            known =
                isTransform.emplace(type, dynamic_cast<Transform*>(type->create().get()) != nullptr)
                    .first;
        }
        if (known->second) {
            return type;
        }
    }
    // Null means that no entry asks for a special kind. If several do, the first in the list
    // decides.
    return nullptr;
}

// `depth` counts the object itself: a root is at depth 1.
GameObject* BuildObject(const json& node, Transform* parent, BuildContext& context,
                        const std::string& parentPath, int depth) {
    const std::string placeOfEntry = parentPath.empty() ? "root" : parentPath;
    if (!node.is_object()) {
        Debug::LogWarning(context.file + ": " + placeOfEntry +
                          ": an object entry is not a JSON object and was skipped");
        return nullptr;
    }
    // Depth 256 is still built and 257 is not. Each object costs two JSON levels, itself and its
    // "children" list, so a scene's object 256 sits at level 2 * 256 + 1 = 513, below the parser's
    // default bound of 1000.
    if (depth > kMaxObjectDepth) {
        Debug::LogWarning(context.file + ": " + placeOfEntry + ": objects nested deeper than " +
                          std::to_string(kMaxObjectDepth) +
                          " levels are not read; the children below were skipped");
        return nullptr;
    }
    std::string name = "GameObject";
    if (auto it = node.find("name"); it != node.end()) {
        if (it->is_string()) {
            name = it->get<std::string>();
        } else {
            Debug::LogWarning(context.file + ": " + placeOfEntry + ": an object's \"name\" is " +
                              std::string(it->type_name()) + ", not a text; it is named '" + name +
                              "'");
        }
    }
    // Made from names in the file, for warnings only. An instance without a "name" of its own
    // therefore appears as "GameObject" here, although ReadObjectHeader does not rename it.
    std::string where = parentPath.empty() ? name : parentPath + "/" + name;
    GameObject* object = nullptr;
    bool isInstance = false;
    if (auto it = node.find("prefab"); it != node.end()) {
        if (!it->is_string()) {
            Debug::LogWarning(context.file + ": " + where + ": \"prefab\" must be an asset path");
            return nullptr;
        }
        GameObject* source = Assets::Load(it->get<std::string>());
        if (source == nullptr) {
            Debug::LogWarning(context.file + ": " + where + ": template '" +
                              it->get<std::string>() + "' is missing; the object was skipped");
            return nullptr;
        }
        // A clone is changed rather than the loaded template itself, so the entry's overrides do
        // not reach other instances.
        object = World::CloneDetached(*source);
        isInstance = true;
    } else {
        // The kind of transform must be known when the object is created, which is why the
        // component list is searched here, ahead of ReadComponents.
        object = World::NewObject(name, TransformTypeOf(node));
    }
    // Only an object without a parent is given the scene; a child is attached through its parent.
    World::Attach(*object, parent, parent != nullptr ? nullptr : context.scene);
    if (parent == nullptr && context.templateRoot == nullptr && !context.isScene) {
        context.templateRoot = object;
    }
    // The header goes before the components, so a transform entry among them is applied on top of
    // the pose and has the last word.
    ReadObjectHeader(node, *object, context, where);
    ReadComponents(node, *object, context, where, isInstance);
    // Must stay alive until ReadChildren returns, because the visitors below refer to its JSON
    // directly.
    const std::optional<json> withModel = ChildrenWithModel(node, context, where);
    ReadChildren(withModel ? *withModel : node, *object, context, where, depth);
    return object;
}

}  // namespace

// ---- the public entry points ----

Result<std::vector<GameObject*>> SceneFile::Load(const std::string& file, Scene& scene) {
    auto parsed = ReadJsonFile(file);
    if (!parsed.ok()) {
        Debug::LogError(parsed.error().ToString());
        return Result<std::vector<GameObject*>>(parsed.error());
    }
    const json& root = parsed.value();
    if (!root.is_object() || !root.contains("objects") || !root["objects"].is_array()) {
        return Result<std::vector<GameObject*>>::Fail(
            "a scene file is { \"name\": ..., \"objects\": [ ... ] }", file);
    }
    // The name is optional; without a text here the scene keeps the name it has.
    if (auto it = root.find("name"); it != root.end() && it->is_string()) {
        scene.name_ = it->get<std::string>();
    }
    BuildContext context;
    context.file = file;
    context.isScene = true;
    context.scene = &scene;
    // An entry that cannot be built is skipped with a warning, and the load still succeeds with
    // the others.
    for (const json& node : root["objects"]) {
        BuildObject(node, nullptr, context, "", 1);
    }
    // Run once after all roots are built, so a reference may name an object that comes later in
    // the file.
    ResolveRefs(context);
    return scene.roots();
}

// The whole file is one object entry, not a list. `onBuilt` is called with the tree complete but
// its queued references still unresolved, so it must not follow them.
Result<GameObject*> SceneFile::LoadTemplate(const std::string& file,
                                            const std::function<void(GameObject*)>& onBuilt) {
    auto parsed = ReadJsonFile(file);
    if (!parsed.ok()) {
        return Result<GameObject*>(parsed.error());
    }
    BuildContext context;
    context.file = file;
    GameObject* root = BuildObject(parsed.value(), nullptr, context, "", 1);
    if (root == nullptr) {
        return Result<GameObject*>::Fail("the file holds no object", file);
    }
    context.templateRoot = root;
    // Templates may refer to each other in a ring (a tower and its next level);
    // the caller records this one before its references load others.
    if (onBuilt) {
        onBuilt(root);
    }
    ResolveRefs(context);
    return Result<GameObject*>(root);
}

Result<std::vector<SceneIndexEntry>> SceneFile::LoadIndex(const std::string& file) {
    auto parsed = ReadJsonFile(file);
    if (!parsed.ok()) {
        return Result<std::vector<SceneIndexEntry>>(parsed.error());
    }
    const json& root = parsed.value();
    // Both forms are taken: a bare list, or an object holding the list under "scenes". An object
    // without that member fails the list check below.
    const json* list = &root;
    if (root.is_object() && root.contains("scenes")) {
        list = &root["scenes"];
    }
    if (!list->is_array()) {
        return Result<std::vector<SceneIndexEntry>>::Fail(
            "the scene index is a list of { \"name\": ..., \"file\": ... }", file);
    }
    std::vector<SceneIndexEntry> entries;
    for (const json& entry : *list) {
        if (!entry.is_object() || !entry.contains("name") || !entry.contains("file") ||
            !entry["name"].is_string() || !entry["file"].is_string()) {
            Debug::LogWarning(file + ": an index entry without \"name\" and \"file\" was skipped");
            continue;
        }
        // Entries keep the order of the file, and repeated names are kept too; whether a listed
        // file exists is not looked at.
        entries.push_back({entry["name"].get<std::string>(), entry["file"].get<std::string>()});
    }
    return entries;
}

}  // namespace engine
