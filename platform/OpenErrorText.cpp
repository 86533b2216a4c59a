#include "platform/OpenErrorText.h"

#include "util/UserText.h"

namespace flowtally {

namespace {

// The designed text of an opener's failure; none for a code without one.
// Named as the link control's, where both front ends show them.
const char* KnownOpenError(int code) {
  switch (code) {
    case 0: return FLOWTALLY_TEXT("CLinkStatic", "The operating system is out\nof memory or resources.");
    case 2: return FLOWTALLY_TEXT("CLinkStatic", "The specified file was not found.");
    case 3: return FLOWTALLY_TEXT("CLinkStatic", "The specified path was not found.");
    case 5: return FLOWTALLY_TEXT("CLinkStatic", "The operating system denied\naccess to the specified file.");
    case 8: return FLOWTALLY_TEXT("CLinkStatic", "There was not enough memory to complete the operation.");
    case 11:
      return FLOWTALLY_TEXT("CLinkStatic", "The .EXE file is invalid\n(non-Win32 .EXE or error in .EXE image).");
    case 26: return FLOWTALLY_TEXT("CLinkStatic", "A sharing violation occurred. ");
    case 27: return FLOWTALLY_TEXT("CLinkStatic", "The filename association is\nincomplete or invalid.");
    case 28:
      return FLOWTALLY_TEXT("CLinkStatic",
                            "The DDE transaction could not\nbe completed because the request timed out.");
    case 29: return FLOWTALLY_TEXT("CLinkStatic", "The DDE transaction failed.");
    case 30:
      return FLOWTALLY_TEXT("CLinkStatic",
                            "The DDE transaction could not\nbe completed because other DDE transactions\n"
                            "were being processed.");
    case 31:
      return FLOWTALLY_TEXT("CLinkStatic", "There is no application associated\nwith the given filename extension.");
    case 32: return FLOWTALLY_TEXT("CLinkStatic", "The specified dynamic-link library was not found.");
    default: return nullptr;
  }
}

}  // namespace

std::string OpenErrorText(int code) {
  if (const char* text = KnownOpenError(code)) return util::UserText("CLinkStatic", text);
  return util::Fill(util::UserText("CLinkStatic", "Unknown Error (%1) occurred."), {std::to_string(code)});
}

std::string OpenFailureMessage(int code) {
  return util::UserText("CLinkStatic", "Unable to open hyperlink:\n\n") + OpenErrorText(code);
}

}  // namespace flowtally
