#include "platform/SystemInfo.h"

namespace SystemInfo {

bool SystemIsTooOld()
{
    return false;
}

int ProcessorArchitecture()
{
    return 10;
}

} // namespace SystemInfo
