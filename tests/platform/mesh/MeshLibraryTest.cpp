/*
 * Exercises mesh lookup by name: a name of the form file#mesh picks one mesh out of a model file,
 * while a plain name such as Cube has no file part. The library remembers both the meshes it found
 * and the lookups that failed, so each test starts and ends with a reset; otherwise earlier
 * lookups could change the warning counts.
 */
#include "platform/mesh/MeshLibrary.h"

#include <gtest/gtest.h>

#include "platform/core/Debug.h"
#include "support/EngineFixture.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::Mesh;
using engine::MeshLibrary;

namespace {

class MeshLibraryModels : public enginetest::EngineFixture {
  protected:
    // The engine fixture is set up first and torn down last, so both resets run within its
    // lifetime.
    void SetUp() override {
        EngineFixture::SetUp();
        MeshLibrary::Reset();
    }
    void TearDown() override {
        MeshLibrary::Reset();
        EngineFixture::TearDown();
    }
};

TEST_F(MeshLibraryModels, AModelMeshIsNamedByFileAndMeshAndKeepsItsColours) {
    const Mesh* gun = MeshLibrary::Get("models/Fixture.glb#Gun");
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(gun->name, "models/Fixture.glb#Gun");
    ASSERT_EQ(gun->vertices.size(), 24u);
    EXPECT_FLOAT_EQ(gun->vertices[0].color.r, 0.5f);
    EXPECT_FLOAT_EQ(gun->vertices[0].color.b, 0.0f);
    EXPECT_FLOAT_EQ(gun->vertices[23].color.r, 0.0f);
    // The other meshes of the file came with it, and answers are shared.
    const Mesh* hull = MeshLibrary::Get("models/Fixture.glb#Hull");
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->vertices.size(), 36u);
    EXPECT_EQ(MeshLibrary::Get("models/Fixture.glb#Gun"), gun);
    // Everything else stays white.
    for (const auto& v : MeshLibrary::Get("Cube")->vertices) {
        EXPECT_FLOAT_EQ(v.color.r * v.color.g * v.color.b * v.color.a, 1.0f);
    }
}

TEST_F(MeshLibraryModels, UnknownMeshesAndUnreadableFilesWarnOnce) {
    Quiet();
    LogCapture log;
    EXPECT_EQ(MeshLibrary::Get("models/Fixture.glb#Nope"), nullptr);
    EXPECT_EQ(MeshLibrary::Get("models/Fixture.glb#Nope"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "has no mesh 'Nope'"));
    log.Clear();
    // Four lookups give two warnings, one for each unreadable file: asking for a second mesh of
    // BadView.glb or repeating the request for Missing.glb adds none.
    EXPECT_EQ(MeshLibrary::Get("models/BadView.glb#Gun"), nullptr);
    EXPECT_EQ(MeshLibrary::Get("models/BadView.glb#Hull"), nullptr);
    EXPECT_EQ(MeshLibrary::Get("models/Missing.glb#Body"), nullptr);
    EXPECT_EQ(MeshLibrary::Get("models/Missing.glb#Body"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "BadView.glb: mesh 'Gun'"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Missing.glb"));
}

}  // namespace
