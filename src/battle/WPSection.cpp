#include "battle/WPSection.h"

// Scaffold: bodies land with the component.
namespace game {

std::vector<engine::Vector3> WPSection::GetPosList() const {
    return posList;
}
engine::Vector3 WPSection::GetStartPos() const {
    return posList.empty() ? engine::Vector3() : posList.front();
}
engine::Vector3 WPSection::GetEndPos() const {
    return posList.empty() ? engine::Vector3() : posList.back();
}

}  // namespace game
