/*
 * Works out how much room a child asks of its layout group along one axis, and whether it takes
 * part at all. SizesOf starts from zeros, takes the preferred size from the child's Text, then
 * lets LayoutElement values override it. Both queries are static and read the child's components
 * afresh on each call.
 */
#include "platform/ui/LayoutElement.h"

#include <algorithm>

#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine::ui {

ENGINE_REGISTER_COMPONENT(LayoutElement)

void LayoutElement::Fields(FieldVisitor& visitor) {
    Behaviour::Fields(visitor);
    visitor.Field("ignoreLayout", ignoreLayout);
    visitor.Field("minWidth", minWidth);
    visitor.Field("minHeight", minHeight);
    visitor.Field("preferredWidth", preferredWidth);
    visitor.Field("preferredHeight", preferredHeight);
    visitor.Field("flexibleWidth", flexibleWidth);
    visitor.Field("flexibleHeight", flexibleHeight);
}

namespace {

template <class T>
T* EnabledComponent(const RectTransform& child) {
    T* found = child.gameObject()->GetComponent<T>();
    // A disabled component counts as absent, so switching off a LayoutElement brings back the
    // Text's own size.
    return found != nullptr && found->enabled() ? found : nullptr;
}

}  // namespace

LayoutSizes LayoutElement::SizesOf(const RectTransform& child, int axis, float width) {
    LayoutSizes sizes;
    if (const Text* text = EnabledComponent<Text>(child)) {
        sizes.preferred = axis == 0 ? text->preferredWidth() : text->preferredHeight(width);
    }
    if (const LayoutElement* element = EnabledComponent<LayoutElement>(child)) {
        auto take = [](float set, float& size) {
            // Zero is a real setting; only negative values keep what is already there.
            if (set >= 0) {
                size = set;
            }
        };
        take(axis == 0 ? element->minWidth : element->minHeight, sizes.min);
        take(axis == 0 ? element->preferredWidth : element->preferredHeight, sizes.preferred);
        take(axis == 0 ? element->flexibleWidth : element->flexibleHeight, sizes.flexible);
    }
    // A child never prefers less than it needs.
    sizes.preferred = std::max(sizes.preferred, sizes.min);
    return sizes;
}

bool LayoutElement::IsIgnored(const RectTransform& child) {
    const LayoutElement* element = EnabledComponent<LayoutElement>(child);
    return element != nullptr && element->ignoreLayout;
}

}  // namespace engine::ui
