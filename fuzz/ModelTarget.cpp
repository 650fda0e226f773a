/*
 * Feeds an input to the glTF reader through a file and checks what comes back. A refusal must be
 * one line that starts with the file; an accepted model goes to CheckModel, which tests its
 * indices and returns the first broken rule.
 */
#include <cstddef>

#include "FuzzCheck.h"
#include "platform/data/GltfFile.h"

namespace fuzz {

namespace {

// What the scene loader and the mesh library take on trust from a model that
// was read: every number in it names something that exists, and the nodes
// form a tree.
std::string CheckModel(const engine::GltfModel& model) {
    for (const engine::GltfMesh& mesh : model.meshes) {
        if (mesh.indices.size() % 3 != 0) {
            return "glTF reader: mesh '" + mesh.name + "' has a partial triangle";
        }
        for (std::uint32_t i : mesh.indices) {
            if (i >= mesh.vertices.size()) {
                return "glTF reader: mesh '" + mesh.name + "' names a vertex it lacks";
            }
        }
    }
    std::vector<int> parents(model.nodes.size(), 0);
    auto count = [&](int node) {
        // The sign is tested first, since the cast would turn -1 into a huge index.
        if (node < 0 || static_cast<std::size_t>(node) >= model.nodes.size()) {
            return false;
        }
        ++parents[static_cast<std::size_t>(node)];
        return true;
    };
    for (int root : model.roots) {
        if (!count(root)) {
            return "glTF reader: a root that is no node";
        }
    }
    for (const engine::GltfNode& node : model.nodes) {
        // -1 stands for no mesh and passes.
        if (node.mesh < -1 ||
            (node.mesh >= 0 && static_cast<std::size_t>(node.mesh) >= model.meshes.size())) {
            return "glTF reader: node '" + node.name + "' names a mesh that does not exist";
        }
        for (int child : node.children) {
            if (!count(child)) {
                return "glTF reader: node '" + node.name + "' has a child that is no node";
            }
        }
    }
    // Each node must be named once in all, as a root or as a child. 0 means that nothing names it;
    // 2, for one, that two parents share it or that a root is also a child.
    for (int n : parents) {
        if (n != 1) {
            return "glTF reader: the nodes are no tree";
        }
    }
    return {};
}

}  // namespace

std::string CheckModelFile(std::string_view input) {
    // Static, so the path is made and listed for removal once.
    static const std::string file = InputFile("gltf");
    WriteInput(file, input);
    auto model = engine::GltfFile::Read(file);
    if (!model.ok()) {
        return CheckFailureLine(model.error().ToString(), file, "glTF reader");
    }
    return CheckModel(model.value());
}

}  // namespace fuzz

RAMPART_FUZZ_TARGET(fuzz::CheckModelFile)
