#include "world/data_schema.h"

namespace vt {

// The tables of these sections come with their records.
void RegisterGovernmentSections() {}

}  // namespace vt
