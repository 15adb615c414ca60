#pragma once
// Constants of the binary .x file format and of its compressed framing, shared by the reader and
// by the build-time generator that writes the program's mesh pack.
#include <cstddef>
#include <cstdint>

namespace platform::xfile {

// "xof 0303" + format ("bin " or "bzip") + float size ("0032").
constexpr char kMagic[] = "xof ";
constexpr char kVersion[] = "0303";
constexpr char kFormatBinary[] = "bin ";
constexpr char kFormatCompressed[] = "bzip";
constexpr char kFloatSize32[] = "0032";
constexpr std::size_t kHeaderSize = 16;

// A compressed file: header, uint32 total size (header included), then blocks of
// uint16 inflated size, uint16 size of what follows, "CK", raw deflate data.
constexpr std::size_t kTotalSizeBytes = 4;
constexpr std::size_t kBlockHeaderSize = 6;
constexpr std::size_t kMaxBlockSize = 32768;
constexpr char kBlockSignature[] = "CK";

enum TokenCode : uint16_t {
    kName = 1,
    kString = 2,
    kInteger = 3,
    kGuid = 5,
    kIntegerList = 6,
    kFloatList = 7,
    kOpenBrace = 10,
    kCloseBrace = 11,
    kOpenParen = 12,
    kCloseParen = 13,
    kOpenBracket = 14,
    kCloseBracket = 15,
    kOpenAngle = 16,
    kCloseAngle = 17,
    kDot = 18,
    kComma = 19,
    kSemicolon = 20,
    kTemplate = 31,
    kWord = 40,
    kDword = 41,
    kFloat = 42,
    kDouble = 43,
    kChar = 44,
    kUchar = 45,
    kSword = 46,
    kSdword = 47,
    kVoid = 48,
    kLpstr = 49,
    kUnicode = 50,
    kCstring = 51,
    kArray = 52,
};

}  // namespace platform::xfile
