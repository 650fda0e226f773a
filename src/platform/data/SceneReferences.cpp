/*
 * Turns the textual references gathered while a file was read into pointers, once all of its
 * objects exist. Each recorded entry passes through the same steps: find the object by asset path
 * or by path inside the file, narrow it to a named component if one is given, let the field's
 * target accept it, then assign it. An entry that fails a step is logged and skipped, and the rest
 * still go ahead.
 */
#include "platform/data/SceneReferences.h"

#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace engine {

namespace {

// In a scene the first path segment names a root and the rest is searched below it: "Ship/Gun/Tip"
// picks root "Ship", then finds "Gun/Tip". In a template the path starts below the root, so the
// root's own name is not part of it.
GameObject* FindByPath(const std::string& path, const BuildContext& context) {
    if (context.isScene) {
        std::size_t slash = path.find('/');
        std::string rootName = path.substr(0, slash);
        for (GameObject* root : context.scene->roots()) {
            if (root->name() == rootName) {
                if (slash == std::string::npos) {
                    return root;
                }
                Transform* t = root->transform()->Find(path.substr(slash + 1));
                // The first root with the matching name decides; a later root of the same name is
                // not tried when the child is missing.
                return t != nullptr ? t->gameObject() : nullptr;
            }
        }
        return nullptr;
    }
    if (context.templateRoot == nullptr) {
        return nullptr;
    }
    if (path.empty() || path == ".") {
        return context.templateRoot;
    }
    Transform* t = context.templateRoot->transform()->Find(path);
    return t != nullptr ? t->gameObject() : nullptr;
}

}  // namespace

void ResolveRefs(BuildContext& context) {
    // Asset loads below may build further files with contexts of their own.
    std::vector<PendingRef> refs;
    // Leaves the context's list empty, so a second call would not resolve the same entries again.
    refs.swap(context.refs);
    for (const PendingRef& pending : refs) {
        GameObject* object =
            pending.isAsset ? Assets::Load(pending.path) : FindByPath(pending.path, context);
        if (object == nullptr) {
            Debug::LogWarning(context.file + ": " + pending.where + ": " +
                              (pending.isAsset ? "asset '" : "object '") + pending.path +
                              "' does not exist; the reference stays empty");
            continue;
        }
        Object* candidate = object;
        if (!pending.className.empty()) {
            const ComponentType* type = ComponentTypes::Find(pending.className);
            candidate = nullptr;
            // Compares type descriptors by address and takes the first match in component order.
            // An unknown class name gives a null type, so the loop is skipped and the warning
            // below follows.
            for (std::size_t i = 0; type != nullptr && i < object->componentCount(); ++i) {
                if (&object->GetComponentAt(i)->type() == type) {
                    candidate = object->GetComponentAt(i);
                    break;
                }
            }
            if (candidate == nullptr) {
                Debug::LogWarning(context.file + ": " + pending.where + ": '" + pending.path +
                                  "' has no component " + pending.className +
                                  "; the reference stays empty");
                continue;
            }
        }
        // The field receives what accept returns, which need not be the candidate itself; null
        // means the field cannot hold it.
        Object* accepted = pending.target->accept(candidate);
        if (accepted == nullptr) {
            Debug::LogWarning(context.file + ": " + pending.where + ": '" + pending.path +
                              "' is not of the field's type; the reference stays empty");
            continue;
        }
        pending.ref->Assign(accepted);
    }
}

}  // namespace engine
