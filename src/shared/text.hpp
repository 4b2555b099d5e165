// Blank-padded texts of fixed length, as the program's buffers hold them.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace qor {

// The text cut or blank-padded to n characters.
std::string pad(std::string_view s, std::size_t n);
// The texts one after the other, built in one allocation.
std::string concat(std::initializer_list<std::string_view> parts);
// The text without trailing blanks.
std::string_view rtrim(std::string_view s);
// 1-based position of the first occurrence of `what` in s, 0 when absent.
int index_of(std::string_view s, std::string_view what);
bool contains(std::string_view s, std::string_view what);
bool starts_with(std::string_view s, std::string_view what);
// Puts `what` into the buffer from 1-based position pos on (the buffer keeps
// its length; what does not fit is cut).
void put_at(std::string& buffer, int pos, std::string_view what);
// A short text of the number that reads back as it ("30000000", "0.1",
// "1e+32"), for the values that messages name.
std::string number_text(double v);
// LETTERS: converts the first |n| characters of text in place: n > 0 to
// upper case with '!' read as '>', n < 0 to lower case with '>' written as
// '!'.  n = 0 means 130 and 130 is stored back into n.  Only the letters and
// these two characters change (no locale).
void LETTERS(std::string& text, int& n);

}  // namespace qor
