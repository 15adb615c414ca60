#pragma once
// Paths cross the Windows interface with '\' separators; the file system wants '/'.
#include <string>

namespace platform::kernel {

std::string ToWindowsPath(std::string path);
std::string ToNativePath(std::string path);

}  // namespace platform::kernel
