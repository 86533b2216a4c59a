#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Marks a text the user reads where it is only named, not yet shown, so that
// the front end's translation tools find it with its context.
#define FLOWTALLY_TEXT(context, text) text

namespace flowtally::util {

// The texts the core shows the user (the meter's rate texts, the tooltip,
// the notifications, the boxes) in the language the front end speaks. The
// front end sets its translator once, before the meter starts; without one,
// and for a text it does not know, the designed English text stays.
using TextTranslator = std::string (*)(const char* context, const char* text);
void SetTextTranslator(TextTranslator translator);

// `text` of `context` in the front end's language.
std::string UserText(const char* context, const char* text);

// `text` with each %1 .. %9 replaced by that argument, in one pass: an
// argument's own "%1" stays as it is. A number with no argument stays too.
std::string Fill(std::string_view text, std::initializer_list<std::string_view> arguments);

}  // namespace flowtally::util
