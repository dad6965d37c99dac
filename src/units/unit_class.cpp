#include "units/unit_class.h"

namespace vt {

void UnitClass::Release() {
    StrFree(name);
    if (outputTable) RecordFree(outputTable.get(), sizeof(UnitOutputTable));
    outputTable = nullptr;
}

}  // namespace vt
