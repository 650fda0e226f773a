#pragma once

// References in a data file are resolved after the whole file is built: a field
// may name an object that comes later in the file, or another template, whose
// loading may in turn build further files. The reader records each reference
// here while it reads, and the file's entry point resolves them at the end.

#include <string>
#include <vector>

namespace engine {

class GameObject;
class RefBase;
class Scene;
struct RefTarget;

// A reference field as read: where it is, what it may hold, and the path it
// names. The field stays empty until it is resolved.
struct PendingRef {
    RefBase* ref;
    const RefTarget* target;
    bool isAsset;  // a template by asset path, not an object inside the file
    std::string path;
    std::string className;  // the component of that object, when named
    std::string where;      // object path and field, for warnings
};

// One file being built: its name for warnings, the references its fields hold,
// and where paths inside the file start (a scene's roots by name, or the
// template's root).
struct BuildContext {
    std::string file;
    std::vector<PendingRef> refs;
    bool isScene = false;
    GameObject* templateRoot = nullptr;
    Scene* scene = nullptr;
};

// Points every recorded reference at the object (or component) its path names.
// One that names nothing, or something the field cannot hold, stays empty with
// a warning naming the file and the field.
void ResolveRefs(BuildContext& context);

}  // namespace engine
