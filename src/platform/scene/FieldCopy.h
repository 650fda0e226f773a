#pragma once

// Copying a component through its field list: what a clone is made of. The
// target, a fresh component of the same type, ends up with every value the
// source lists in Fields; lists take the source's length and references are
// copied as they are (the clone remaps those that point into the cloned
// hierarchy afterwards). Members a type does not list are left as the fresh
// component has them: caches, handles into the collision world or the
// renderer, subscriptions and other run-time state start afresh in a clone.

namespace engine {

class Component;

// Source and target must be of the same component type. The source is only
// read, although Fields is declared for reading and writing alike.
void CopyFields(const Component& source, Component& target);

}  // namespace engine
