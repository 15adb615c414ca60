// String table.
#include "platform/resource_table.h"

namespace {

// Each id is the lookup key of one text. Id 1 is the screen saver's name, and 2100 to 2112 are the
// error texts. Ids 2200 to 2209 describe one monitor's adapter in three groups. 2200 to 2203 cover
// hardware 3D that is supported, 2204 to 2206 cover hardware 3D that is absent, and 2207 to 2209
// cover hardware 3D that is disabled. Within each group the texts say whether the software
// renderer takes over, lacks needed functionality, or is missing. 2210 to 2212 give the short
// verdict of hardware, software or no display.
constexpr platform::StringResource kStrings[] = {
    {1, "Vannic Screensaver"},
    // Error texts.
    {2100, "There was an unspecified problem with this screen saver."},
    {2101, "Direct3D 8.0 could not be initialized.  Please install the latest version of DirectX."},
    {2102, "Could not initialize the screen saver."},
    {2103, "Could not create the Direct3D device."},
    {2104, "Could not find any compatible Direct3D devices."},
    {2105, "No hardware-accelerated Direct3D devices were found."},
    {2106, "This screen saver requires functionality that is not available on your Direct3D hardware accelerator."},
    {2107,
     "This screen saver requires functionality that is not available on your Direct3D hardware accelerator with the "
     "current desktop display settings."},
    {2108, "Could not load required media."},
    {2109, "Could not reset the Direct3D device."},
    {2110, "Not enough memory."},
    {2111, "Not enough video memory."},
    {2112, "No preview available"},
    // Display settings: what each monitor's adapter can do.
    {2200, "This video adapter supports hardware 3D rendering.  This screen saver can be displayed on this monitor."},
    {2201,
     "This video adapter supports hardware 3D rendering, but this screensaver requires functionality not available in "
     "hardware.  A software renderer will be used instead.  This screen saver can be displayed on this monitor."},
    {2202,
     "This video adapter supports hardware 3D rendering, but this screensaver requires functionality not available in "
     "hardware or software.  This screen saver cannot be displayed on this monitor."},
    {2203,
     "This video adapter supports hardware 3D rendering, but this screensaver requires functionality not available in "
     "hardware.  No software renderer is available.  This screen saver cannot be displayed on this monitor."},
    {2204,
     "This video adapter does not support hardware 3D rendering.  A software renderer will be used instead.  This "
     "screen saver can be displayed on this monitor."},
    {2205,
     "This video adapter does not support hardware 3D rendering.  This screensaver requires functionality not "
     "available in the software renderer.  This screen saver cannot be displayed on this monitor."},
    {2206,
     "This video adapter does not support hardware 3D rendering.  No software renderer is available.  This screen "
     "saver cannot be displayed on this monitor."},
    {2207,
     "The video adapter supports hardware 3D rendering, but it has been disabled.  A software renderer will be used "
     "instead.  This screen saver can be displayed on this monitor."},
    {2208,
     "This video adapter supports hardware 3D rendering, but it has been disabled.  This screensaver requires "
     "functionality not available in the software renderer.  This screen saver cannot be displayed on this monitor."},
    {2209,
     "This video adapter supports hardware 3D rendering, but it has been disabled.  No software renderer is "
     "available.  This screen saver cannot be displayed on this monitor."},
    {2210, "The screen saver can use hardware 3D rendering on this monitor."},
    {2211, "The screen saver can use software 3D rendering on this monitor."},
    {2212, "The screen saver cannot be displayed on this monitor."},
};

// Defined at namespace scope inside an unnamed namespace, so it is built during static
// initialization and can be named only from this file. It is given the whole kStrings array.
const platform::EmbeddedStrings kStringTable(kStrings);

}  // namespace
