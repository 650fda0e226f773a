#include "platform/scene/Probes.h"

namespace enginetest {

// Content files in tests/data name these classes.
ENGINE_REGISTER_COMPONENT(Probe)
ENGINE_REGISTER_COMPONENT(EarlyProbe)
ENGINE_REGISTER_COMPONENT(LateProbe)
ENGINE_REGISTER_COMPONENT(Marker)
ENGINE_REGISTER_COMPONENT(Gun)

}  // namespace enginetest
