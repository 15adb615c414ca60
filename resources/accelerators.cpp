// Accelerator table 134: the keys of the saver's window. Character entries are case-sensitive.
#include "platform/resource_table.h"

namespace {

// Virtual-key codes, as the resource compiler writes them (winuser.h's kEscape, kF1, VK_F4;
// not included here, so the script needs no window system).
constexpr WORD kEscape = 0x1B;
constexpr WORD kF1 = 0x70;
constexpr WORD kF4 = 0x73;

constexpr ACCEL kSaverKeys[] = {
    {FNOINVERT, 'A', 40001},
    {FNOINVERT, 'H', 40002},
    {FNOINVERT, 'S', 40005},
    {FNOINVERT, 'F', 40006},
    {FNOINVERT, 'a', 40008},
    {FNOINVERT, 's', 40011},
    {FVIRTKEY | FNOINVERT, kEscape, 40004},
    {FNOINVERT, 'f', 40010},
    {FNOINVERT, 'h', 40009},
    {FVIRTKEY | FNOINVERT, kF4, 40016},
    {FVIRTKEY | FNOINVERT, kF1, 40018},
};

const platform::EmbeddedAccelerators kSaverAccelerators(134, kSaverKeys);

}  // namespace
