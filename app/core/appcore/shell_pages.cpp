// app/core shell pages.
#include "app/core/appcore/shell_pages.h"

namespace zrv::app::shell {

ScreenSlots& screenSlots()
{
    static ScreenSlots installed;
    return installed;
}

} // namespace zrv::app::shell
