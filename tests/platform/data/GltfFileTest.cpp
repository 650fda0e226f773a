/*
 * Reads small glTF fixtures through GltfFile and checks the GltfModel that comes back: node tree,
 * meshes, colours, winding and error messages. ReadFixture goes by way of a file on disk, while
 * the error test hands byte strings to GltfFile::Parse, so it can cut or alter a good file in
 * memory. A model refers to its parts by index: roots and children index into nodes, and a node's
 * mesh indexes into meshes. Much of the expected data follows from one rule, that the engine's X
 * axis is the negative of glTF's.
 */
#include "platform/data/GltfFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/math/MathTestUtil.h"

using engine::Color;
using engine::GltfFile;
using engine::GltfMesh;
using engine::GltfModel;
using engine::GltfNode;
using engine::Quaternion;
using engine::Vector3;
using mathtest::Near;

namespace {

// Made by tests/data/make_gltf_fixtures.py, which describes them.
std::string ModelPath(const std::string& name) {
    // The macro has to expand to a string literal, as it is joined to the next literal at compile
    // time before the name is added.
    return RAMPART_TEST_DATA_DIR "/assets/models/" + name;
}

// Takes the file in binary mode so that no byte is translated. A file that cannot be opened gives
// an empty string and no error, so callers must notice that themselves.
std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Uses EXPECT because a function that returns a value cannot contain ASSERT. After a failed read
// the test is already marked as failed and gets an empty model, so callers check sizes before they
// index into it.
GltfModel ReadFixture(const char* name = "Fixture.glb") {
    auto read = GltfFile::Read(ModelPath(name));
    EXPECT_TRUE(read.ok()) << read.error().ToString();
    return read.ok() ? read.value() : GltfModel{};
}

// The pointer leads into the caller's model and is good only while that model lives and its meshes
// vector is unchanged. The first mesh of that name wins.
const GltfMesh* MeshNamed(const GltfModel& model, const std::string& name) {
    for (const GltfMesh& mesh : model.meshes) {
        if (mesh.name == name) {
            return &mesh;
        }
    }
    return nullptr;
}

// Compares each channel within 1e-5, since the colours checked here are products of floats.
bool SameColor(const Color& a, const Color& b) {
    return std::fabs(a.r - b.r) < 1e-5f && std::fabs(a.g - b.g) < 1e-5f &&
           std::fabs(a.b - b.b) < 1e-5f && std::fabs(a.a - b.a) < 1e-5f;
}

TEST(GltfFile, ReadsTheDefaultScenesNodeTreeMirroredIntoTheEngineFrame) {
    const GltfModel model = ReadFixture();
    // These sizes are asserted rather than expected because the lines below use them to index.
    ASSERT_EQ(model.roots.size(), 1u);
    ASSERT_EQ(model.nodes.size(), 3u);
    const GltfNode& body = model.nodes[static_cast<std::size_t>(model.roots[0])];
    EXPECT_EQ(body.name, "Body");
    ASSERT_EQ(body.children.size(), 1u);
    const GltfNode& turret = model.nodes[static_cast<std::size_t>(body.children[0])];
    EXPECT_EQ(turret.name, "Turret");
    ASSERT_EQ(turret.children.size(), 1u);
    const GltfNode& muzzle = model.nodes[static_cast<std::size_t>(turret.children[0])];
    EXPECT_EQ(muzzle.name, "Muzzle");
    EXPECT_TRUE(muzzle.children.empty());

    EXPECT_TRUE(Near(body.position, Vector3::zero()));
    EXPECT_TRUE(mathtest::SameRotation(body.rotation, Quaternion::identity()));
    // glTF's (0.25, 1, 0.5), turned 30 degrees about +Y (its front swings
    // towards its +X, the engine's -X).
    EXPECT_TRUE(Near(turret.position, Vector3(-0.25f, 1, 0.5f)));
    // Turning forward by -30 degrees about Y gives (sin -30, 0, cos -30) = (-0.5, 0, 0.8660254).
    // This pins the sign of the turn without going through the Euler helper.
    EXPECT_TRUE(Near(turret.rotation * Vector3::forward(), Vector3(-0.5f, 0, 0.8660254f)));
    EXPECT_TRUE(mathtest::SameRotation(turret.rotation, Quaternion::Euler(0, -30, 0)));
    // The mirror negates position X but leaves scale positive; a negative scale here would mirror
    // the mesh a second time.
    EXPECT_TRUE(Near(turret.scale, Vector3(1, 1.5f, 1)));
    // 90 degrees about +X takes glTF's up to its front, which the mirror keeps.
    EXPECT_TRUE(Near(muzzle.position, Vector3(0, 0, 0.6f)));
    EXPECT_TRUE(Near(muzzle.rotation * Vector3::up(), Vector3::forward()));

    // A node without a mesh holds -1, as Muzzle does below. Cast to size_t that would become a
    // huge index, so both nodes are checked before their meshes are looked up.
    ASSERT_GE(body.mesh, 0);
    ASSERT_GE(turret.mesh, 0);
    EXPECT_EQ(model.meshes[static_cast<std::size_t>(body.mesh)].name, "Hull");
    EXPECT_EQ(model.meshes[static_cast<std::size_t>(turret.mesh)].name, "Gun");
    EXPECT_EQ(muzzle.mesh, -1);
}

TEST(GltfFile, MergesPrimitivesIntoOneMeshColouredByMaterialTimesVertexColour) {
    const GltfModel model = ReadFixture();
    const GltfMesh* hull = MeshNamed(model, "Hull");
    const GltfMesh* gun = MeshNamed(model, "Gun");
    ASSERT_NE(hull, nullptr);
    ASSERT_NE(gun, nullptr);
    // The box's 24 shared vertices and the roof's 4 triangles, which have no
    // normals and so get a vertex per corner.
    ASSERT_EQ(hull->vertices.size(), 36u);
    // The two counts agree on 36 for different reasons: vertices are 24 + 4 * 3 = 36, while the
    // box alone has 12 triangles and so 36 indices, to which the roof adds 12.
    EXPECT_EQ(hull->indices.size(), 36u + 12u);
    for (std::size_t i = 0; i < hull->vertices.size(); ++i) {
        // Primitives are appended in order, so the box's vertices are 0 to 23 and the roof's start
        // at 24. The colour is baked into each vertex, which is what lets two materials share one
        // mesh.
        const Color expected = i < 24 ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1);
        EXPECT_TRUE(SameColor(hull->vertices[i].color, expected)) << "vertex " << i;
    }
    ASSERT_EQ(gun->vertices.size(), 24u);
    for (std::size_t i = 0; i < gun->vertices.size(); ++i) {
        // Material (0.5, 1, 1) times COLOR_0 (yellow, then cyan).
        const Color expected = i < 12 ? Color(0.5f, 1, 0, 1) : Color(0, 1, 1, 1);
        // Worked through per channel: (0.5, 1, 1) * (1, 1, 0) = (0.5, 1, 0) for the first half and
        // (0.5, 1, 1) * (0, 1, 1) = (0, 1, 1) for the second.
        EXPECT_TRUE(SameColor(gun->vertices[i].color, expected)) << "vertex " << i;
    }
    // The gun box runs from glTF x 0 to 1: engine x -1 to 0.
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& v : gun->vertices) {
        minX = std::min(minX, v.position.x);
        maxX = std::max(maxX, v.position.x);
    }
    EXPECT_FLOAT_EQ(minX, -1);
    EXPECT_FLOAT_EQ(maxX, 0);
}

// Both meshes are convex around their middle: after the mirror every
// triangle must still face out of it, and agree with its normals.
TEST(GltfFile, TrianglesStayWoundOutwardsAfterTheMirror) {
    const GltfModel model = ReadFixture();
    for (const GltfMesh& mesh : model.meshes) {
        // Both corners start at a real vertex, so no sentinel value is needed. The at() call
        // throws on a mesh without vertices, which fails the test instead of reading past the end.
        Vector3 min = mesh.vertices.at(0).position, max = min;
        for (const auto& v : mesh.vertices) {
            min = Vector3::Min(min, v.position);
            max = Vector3::Max(max, v.position);
        }
        const Vector3 middle = (min + max) * 0.5f;
        // The loop below reads t + 1 and t + 2, so a leftover index or two would take it past the
        // end.
        ASSERT_EQ(mesh.indices.size() % 3, 0u);
        for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
            const auto& a = mesh.vertices.at(mesh.indices[t]);
            const auto& b = mesh.vertices.at(mesh.indices[t + 1]);
            const auto& c = mesh.vertices.at(mesh.indices[t + 2]);
            // Only the sign of the dot products matters, so the cross product stays unnormalised.
            // Negating X alone reverses every triangle's winding, so the reader must also swap the
            // corner order. A triangle without area gives a zero vector and fails both checks.
            const Vector3 face = Vector3::Cross(b.position - a.position, c.position - a.position);
            const Vector3 centre = (a.position + b.position + c.position) * (1.0f / 3.0f);
            EXPECT_GT(Vector3::Dot(face, centre - middle), 0) << mesh.name << " triangle " << t / 3;
            // Catches normals that were not mirrored along with the winding. The check above is
            // still needed, because normals and winding that were both inside out would agree
            // here.
            EXPECT_GT(Vector3::Dot(face, a.normal + b.normal + c.normal), 0)
                << mesh.name << " triangle " << t / 3;
        }
    }
}

TEST(GltfFile, ATextFileWithItsBufferEmbeddedReadsAsTheBinaryOne) {
    const GltfModel binary = ReadFixture();
    const GltfModel text = ReadFixture("Fixture.gltf");
    ASSERT_EQ(text.nodes.size(), binary.nodes.size());
    ASSERT_EQ(text.meshes.size(), binary.meshes.size());
    for (std::size_t m = 0; m < text.meshes.size(); ++m) {
        ASSERT_EQ(text.meshes[m].vertices.size(), binary.meshes[m].vertices.size());
        // Indices must match exactly, while positions below are allowed a small tolerance.
        EXPECT_EQ(text.meshes[m].indices, binary.meshes[m].indices);
        for (std::size_t i = 0; i < text.meshes[m].vertices.size(); ++i) {
            EXPECT_TRUE(
                Near(text.meshes[m].vertices[i].position, binary.meshes[m].vertices[i].position));
        }
    }
}

TEST(GltfFile, BrokenFilesAreOneLineErrorsNamingTheFileAndThePart) {
    struct Case {
        std::string file;
        std::string bytes;
        std::string expected;  // in the message
    };
    const std::string good = Bytes(ModelPath("Fixture.glb"));
    // The cases below cut the file at 19 bytes and overwrite bytes 12 and 13, which needs a
    // fixture that was really read.
    ASSERT_GT(good.size(), 100u);
    // The file names here are labels for the messages, since the bytes are parsed from memory.
    // Nineteen bytes is one short of the 12-byte GLB header plus the 8-byte chunk header, hence
    // "cut short"; the longer cuts keep both headers but no longer match the length the file
    // states. In cycle.gltf A leads to B and B back to A, so A is met twice.
    std::vector<Case> cases = {
        {"BadAccessor.glb", Bytes(ModelPath("BadAccessor.glb")),
         "mesh 'Hull', primitive 1: POSITION: accessor 99 does not exist"},
        {"BadIndex.glb", Bytes(ModelPath("BadIndex.glb")),
         "mesh 'Hull', primitive 0: vertex number 200 is past the 24 vertices"},
        {"BadView.glb", Bytes(ModelPath("BadView.glb")), "mesh 'Gun', primitive 0: indices:"},
        {"empty.glb", "", "is not glTF"},
        {"header.glb", good.substr(0, 19), "cut short"},
        {"cut.glb", good.substr(0, good.size() / 2), "length"},
        {"last.glb", good.substr(0, good.size() - 1), "length"},
        {"external.gltf",
         R"({"asset":{"version":"2.0"},"buffers":[{"uri":"beside.bin","byteLength":4}]})",
         "is not glTF"},
        {"cycle.gltf",
         R"({"asset":{"version":"2.0"},"scenes":[{"nodes":[0]}],
             "nodes":[{"name":"A","children":[1]},{"name":"B","children":[0]}]})",
         "node 'A' is in the scene's tree twice"},
        {"lines.gltf",
         R"({"asset":{"version":"2.0"},"meshes":[{"name":"L","primitives":[
             {"attributes":{"POSITION":0},"mode":1}]}]})",
         "mesh 'L', primitive 0: mode 1 is not triangles"},
    };
    // A length that still matches the header but a chunk that runs past it.
    std::string longChunk = good;
    // Bytes 12 to 15 hold the first chunk's length, low byte first. Setting the low two to 0xff
    // makes it at least 65535 without changing the file's size.
    longChunk[12] = static_cast<char>(0xff);
    longChunk[13] = static_cast<char>(0xff);
    cases.push_back({"chunk.glb", longChunk, "chunk 0 runs past the end"});
    for (const Case& c : cases) {
        auto read = GltfFile::Parse(c.bytes, c.file);
        ASSERT_FALSE(read.ok()) << c.file;
        const std::string line = read.error().ToString();
        // Searching backwards from position 0 can only match at the very start, so this tests for
        // a prefix.
        EXPECT_EQ(line.rfind(c.file + ": ", 0), 0u) << line;
        EXPECT_NE(line.find(c.expected), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    }
    // A file that is not there fails in Read, before there are any bytes to parse, and must still
    // name the path.
    auto missing = GltfFile::Read(ModelPath("Missing.glb"));
    ASSERT_FALSE(missing.ok());
    EXPECT_NE(missing.error().ToString().find("Missing.glb"), std::string::npos);
}

}  // namespace
