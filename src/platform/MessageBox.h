#pragma once
// Message boxes: the few failures the user sees, and simple questions.
//
// A box has no owner window, the caption, the text, an icon and a set of
// buttons, and takes the program's dialog colours. It returns the id of the
// button chosen (IDOK, IDCANCEL, IDYES, IDNO, ... from DialogTemplate.h).
//
// Test hook, read at every call:
//   QUAVERLY_MESSAGE_LOG=<file>      every box appends one line
//                                    "caption|text" to the file, with each
//                                    line feed of the text written as the two
//                                    characters \n and each carriage return
//                                    as \r, so one box is always one line;
//   QUAVERLY_MESSAGE_AUTOCLOSE=1     the box is not shown at all and the call
//                                    returns at once with IDOK (IDYES for a
//                                    box without an OK button).

#include <string>

#include "platform/DialogTemplate.h"

namespace platform {

enum class Icon { None, Information, Warning, Error, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

int ShowMessageBox(const std::string& text, const std::string& caption, Icon icon, Buttons buttons);

// The line QUAVERLY_MESSAGE_LOG receives for a box (without the line end).
std::string MessageLogLine(const std::string& caption, const std::string& text);

}  // namespace platform
