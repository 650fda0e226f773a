#include "battle/WaveGenerator.h"

// Scaffold: bodies land with the component.
namespace game {

void WaveGenerator::Fields(engine::FieldVisitor&) {}
void WaveGenerator::Init() {}
void WaveGenerator::CheckPathList() {}
std::optional<Wave> WaveGenerator::Generate(int) {
    return std::nullopt;
}
SubWave WaveGenerator::GenerateSubWave(int, int, const std::vector<const ProceduralUnitSetting*>&) {
    return {};
}

}  // namespace game
