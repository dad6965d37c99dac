// The window messages the game's window procedure understands, with their parameters: the window
// layer turns the system's events into these, other threads post the application's own. Key
// messages carry the virtual-key codes of the hot-key data; mouse buttons carry the key mask.
#pragma once

#include <cstdint>

namespace vt {

// Plain data, copied by value through the queues. What the two parameters mean depends on
// `message`.
struct WindowMessage {
    std::uint32_t message;
    // For example the timer's id in kWmTimer, the character code in kWmChar, kWaActive in
    // kWmActivate.
    std::uint32_t wParam;
    std::int32_t lParam;
};

// lParam of the mouse messages: x in the low 16 bits, y in the high 16 bits, both signed.
inline std::int32_t PackPoint(std::int32_t x, std::int32_t y) {
    // The mask keeps the sign bits of a negative x out of y's half: (-1, 2) packs to 0x0002FFFF. A
    // coordinate outside -32768..32767 loses its upper bits.
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(y) << 16) | (static_cast<std::uint32_t>(x) & 0xFFFFu));
}
// The 16-bit cast brings the sign back: 0x0002FFFF gives 0xFFFF, which is -1.
inline std::int32_t PointX(std::int32_t lParam) { return static_cast<std::int16_t>(lParam & 0xFFFF); }
inline std::int32_t PointY(std::int32_t lParam) {
    // Shifted as unsigned, then sign-extended from 16 bits: 0xFFFE0005 gives y = -2.
    return static_cast<std::int16_t>((static_cast<std::uint32_t>(lParam) >> 16) & 0xFFFF);
}

// The values are the Windows message numbers, so they are not consecutive and must not be
// renumbered.
inline constexpr std::uint32_t kWmDestroy = 0x2;
inline constexpr std::uint32_t kWmMove = 0x3;
inline constexpr std::uint32_t kWmActivate = 0x6;
inline constexpr std::uint32_t kWmPaint = 0xF;
inline constexpr std::uint32_t kWmClose = 0x10;
inline constexpr std::uint32_t kWmQuit = 0x12;
inline constexpr std::uint32_t kWmEraseBackground = 0x14;
inline constexpr std::uint32_t kWmSetCursor = 0x20;
inline constexpr std::uint32_t kWmNcHitTest = 0x84;
inline constexpr std::uint32_t kWmKeyDown = 0x100;
inline constexpr std::uint32_t kWmKeyUp = 0x101;
// Carries a character, not a key: 0x2E is a full stop here but kVkDelete in a key message.
inline constexpr std::uint32_t kWmChar = 0x102;
// Mask wParam before comparing it: 0xF012 & 0xFFF0 is 0xF010, kScMove.
inline constexpr std::uint32_t kWmSysCommand = 0x112;
inline constexpr std::uint32_t kWmTimer = 0x113;
inline constexpr std::uint32_t kWmMouseMove = 0x200;
// Each button has three consecutive numbers: down, up, double click. The right button's are 0x204,
// 0x205 and 0x206.
inline constexpr std::uint32_t kWmLButtonDown = 0x201;
inline constexpr std::uint32_t kWmLButtonUp = 0x202;
// In Windows this takes the place of the second press, so a double click arrives as down, up,
// double click, up.
inline constexpr std::uint32_t kWmLButtonDoubleClick = 0x203;
inline constexpr std::uint32_t kWmRButtonDown = 0x204;
inline constexpr std::uint32_t kWmRButtonUp = 0x205;
inline constexpr std::uint32_t kWmRButtonDoubleClick = 0x206;
inline constexpr std::uint32_t kWmMButtonDown = 0x207;
inline constexpr std::uint32_t kWmMButtonUp = 0x208;
inline constexpr std::uint32_t kWmMButtonDoubleClick = 0x209;
// Sits between the middle and X button numbers, so a range test over the buttons has to leave it
// out. In Windows the signed turn is the high word of wParam and the key mask the low word.
inline constexpr std::uint32_t kWmMouseWheel = 0x20A;
// Windows uses one message for both X buttons and tells them apart by the high word of wParam.
inline constexpr std::uint32_t kWmXButtonDown = 0x20B;
inline constexpr std::uint32_t kWmXButtonUp = 0x20C;
inline constexpr std::uint32_t kWmXButtonDoubleClick = 0x20D;
inline constexpr std::uint32_t kWmSessionChange = 0x2B1;

// WM_ACTIVATE's low word.
inline constexpr std::uint32_t kWaInactive = 0;
inline constexpr std::uint32_t kWaActive = 1;
// WM_SYSCOMMAND's command (wParam & 0xFFF0).
inline constexpr std::uint32_t kScSize = 0xF000;
// The commands leave their low four bits clear, which is what lets the mask work.
inline constexpr std::uint32_t kScMove = 0xF010;
inline constexpr std::uint32_t kScMinimize = 0xF020;
inline constexpr std::uint32_t kScMaximize = 0xF030;
inline constexpr std::uint32_t kScRestore = 0xF120;
// WM_SESSION_CHANGE codes.
inline constexpr std::uint32_t kSessionConsoleConnect = 1;
inline constexpr std::uint32_t kSessionConsoleDisconnect = 2;
// The session codes are plain numbers, not flags: 7 shares a bit with 1, so compare the whole
// value.
inline constexpr std::uint32_t kSessionLock = 7;
inline constexpr std::uint32_t kSessionUnlock = 8;
// WM_NCHITTEST's answer for the client area.
inline constexpr std::int64_t kHitClient = 1;
// One notch of the wheel.
inline constexpr std::int32_t kWheelDelta = 120;

// The key mask of the mouse messages' wParam.
inline constexpr std::uint32_t kMkLButton = 0x1;
// One bit each, combined with OR: the left button with Control held is 0x1 | 0x8 = 0x9.
inline constexpr std::uint32_t kMkRButton = 0x2;
inline constexpr std::uint32_t kMkShift = 0x4;
inline constexpr std::uint32_t kMkControl = 0x8;
inline constexpr std::uint32_t kMkMButton = 0x10;
inline constexpr std::uint32_t kMkXButton1 = 0x20;
inline constexpr std::uint32_t kMkXButton2 = 0x40;

// Virtual-key codes (letters and digits are their upper-case ASCII codes).
inline constexpr std::uint32_t kVkLButton = 0x01;
inline constexpr std::uint32_t kVkRButton = 0x02;
// Not the mask bit of the same button: kMkMButton is 0x10, which as a virtual key is kVkShift.
inline constexpr std::uint32_t kVkMButton = 0x04;
// Back, Tab, Return and Escape equal their ASCII control codes; ControlCharacterOfKey relies on
// this when it returns the key itself.
inline constexpr std::uint32_t kVkBack = 0x08;
inline constexpr std::uint32_t kVkTab = 0x09;
inline constexpr std::uint32_t kVkReturn = 0x0D;
inline constexpr std::uint32_t kVkShift = 0x10;
inline constexpr std::uint32_t kVkControl = 0x11;
// The Alt key, in Windows' naming.
inline constexpr std::uint32_t kVkMenu = 0x12;
inline constexpr std::uint32_t kVkPause = 0x13;
inline constexpr std::uint32_t kVkCapital = 0x14;
inline constexpr std::uint32_t kVkEscape = 0x1B;
inline constexpr std::uint32_t kVkSpace = 0x20;
// Prior and Next are Page Up and Page Down.
inline constexpr std::uint32_t kVkPrior = 0x21;
inline constexpr std::uint32_t kVkNext = 0x22;
inline constexpr std::uint32_t kVkEnd = 0x23;
inline constexpr std::uint32_t kVkHome = 0x24;
inline constexpr std::uint32_t kVkLeft = 0x25;
inline constexpr std::uint32_t kVkUp = 0x26;
inline constexpr std::uint32_t kVkRight = 0x27;
inline constexpr std::uint32_t kVkDown = 0x28;
inline constexpr std::uint32_t kVkInsert = 0x2D;
inline constexpr std::uint32_t kVkDelete = 0x2E;
// The other keypad digits follow in order: keypad 7 is 0x60 + 7 = 0x67.
inline constexpr std::uint32_t kVkNumpad0 = 0x60;
inline constexpr std::uint32_t kVkMultiply = 0x6A;
inline constexpr std::uint32_t kVkAdd = 0x6B;
inline constexpr std::uint32_t kVkSubtract = 0x6D;
inline constexpr std::uint32_t kVkDecimal = 0x6E;
inline constexpr std::uint32_t kVkDivide = 0x6F;
// The later function keys follow in order: F5 is 0x70 + 4 = 0x74.
inline constexpr std::uint32_t kVkF1 = 0x70;
inline constexpr std::uint32_t kVkNumLock = 0x90;
inline constexpr std::uint32_t kVkScroll = 0x91;
// The characters noted beside the OEM keys are those of the US layout; on other layouts the same
// code may type something else.
inline constexpr std::uint32_t kVkOem1 = 0xBA;       // ;:
inline constexpr std::uint32_t kVkOemPlus = 0xBB;
inline constexpr std::uint32_t kVkOemComma = 0xBC;
inline constexpr std::uint32_t kVkOemMinus = 0xBD;
inline constexpr std::uint32_t kVkOemPeriod = 0xBE;
inline constexpr std::uint32_t kVkOem2 = 0xBF;       // /?
inline constexpr std::uint32_t kVkOem3 = 0xC0;       // `~
inline constexpr std::uint32_t kVkOem4 = 0xDB;       // [{
inline constexpr std::uint32_t kVkOem5 = 0xDC;       // \|
inline constexpr std::uint32_t kVkOem6 = 0xDD;       // ]}
inline constexpr std::uint32_t kVkOem7 = 0xDE;       // '"

}  // namespace vt
