// Accelerator table 134: the keys of the saver's window. Character entries are case-sensitive.
#include "platform/resource_table.h"
#include "platform/winuser.h"

namespace {

constexpr ACCEL kSaverKeys[] = {
    {FNOINVERT, 'A', 40001},
    {FNOINVERT, 'H', 40002},
    {FNOINVERT, 'S', 40005},
    {FNOINVERT, 'F', 40006},
    {FNOINVERT, 'a', 40008},
    {FNOINVERT, 's', 40011},
    {FVIRTKEY | FNOINVERT, VK_ESCAPE, 40004},
    {FNOINVERT, 'f', 40010},
    {FNOINVERT, 'h', 40009},
    {FVIRTKEY | FNOINVERT, VK_F4, 40016},
    {FVIRTKEY | FNOINVERT, VK_F1, 40018},
};

const platform::EmbeddedAccelerators kSaverAccelerators(134, kSaverKeys);

}  // namespace
