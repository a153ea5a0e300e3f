/*
 * Searches for the small edit that gives a badly shaped line, and the lines after it, their shape
 * again. FirstBadLine finds where to start; Repairs then collects candidate edits for that line
 * and the next, sorts them by preference and keeps those whose result passes the caller's shape
 * test. Alternatives and SlipIn interpret the survivors, and Repaired applies one. Edits are
 * offsets into the unedited text, which is not changed here, so a repair is valid only for the
 * text it was made from.
 */
#include "tools/check/search.h"

#include <stdlib.h>

#include <algorithm>
#include <tuple>

#include "tools/check/fields.h"
#include "tools/check/textplace.h"

namespace {

// Every line of piece has the shape.
bool Shaped(const std::string& piece, const LineShape& shape)
{
    // A CR LF pair yields an empty piece between its two characters, as does a break at the end;
    // the shape accepts blank lines, so neither counts as a failure.
    for (size_t b = 0, e;; b = e + 1) {
        // When no break is left, npos is the largest size_t, and the minimum becomes the end of
        // the piece.
        e = std::min(piece.find_first_of("\r\n", b), piece.size());
        if (!shape(piece.substr(b, e - b)))
            return false;
        if (e >= piece.size())
            return true;
    }
}

// The edits tried at the words of line n and at its end.
void EditsOfLine(const TextFile& tf, int n, std::vector<Repair>& out)
{
    const std::string& t = tf.text;
    const size_t ls = LineStart(tf, n), le = EndOfLine(tf, ls);
    const std::vector<Span> words = WordsIn(t, ls, le);
    auto add = [&](RepairKind k, size_t at, size_t word, size_t from, size_t to, const std::string& text) {
        out.push_back({k, at, word, from, to, text});
    };
    for (size_t i = 0; i < words.size(); ++i) {
        const size_t b = words[i].b, e = words[i].e;
        const bool first = i == 0;
        // The blanks before word i are [pe, b); for the first word they are the line's indent.
        const size_t pe = first ? ls : words[i - 1].e;
        // The bounds keep both neighbours of the comma inside the word. Only the first comma
        // between digits is tried: "1,5" becomes "1.5".
        for (size_t k = b + 1; k + 1 < e; ++k)
            if (t[k] == ',' && Digit(t[k - 1]) && Digit(t[k + 1])) {
                add(kPointForComma, b, b, k, k + 1, ".");
                break;
            }
        // Both ends are capped at the word's end. For "1.5" the float fills the word, so only the
        // whole-number cut is tried, leaving "1"; for "70.0f" the float cut drops "f".
        const size_t fe = std::min(FloatEnd(t, b), e), ie = std::min(IntEnd(t, b), e);
        if (fe > b && fe < e)
            add(kSuffixDropped, b, b, fe, e, "");
        // Where both readings stop at the same place, as in "12abc", a second edit would be a
        // duplicate.
        if (ie > b && ie < e && ie != fe)
            add(kSuffixDropped, b, b, ie, e, "");
        if (t[b] == '#' || t[b] == ';' || t.compare(b, 2, "//") == 0)  // alone on its line: the line goes
            add(kRemarkRemoved, b, b, pe, first && le < t.size() ? le + 1 : le, "");
        if (!first) {
            add(kWordsJoined, b, b, pe, b, "_");
            add(kLineSplit, b, b, pe, b, "\n");
            add(kWordRemoved, b, b, pe, e, "");
            // The place is the earlier word's start, so a swap sorts there. The blanks between
            // stay as they are: "AK  30" becomes "30  AK".
            const size_t a = words[i - 1].b;
            add(kWordsSwapped, a, a, a, e, t.substr(b, e - b) + t.substr(pe, b - pe) + t.substr(a, pe - a));
        } else {
            // The first word takes the blanks after it along, so the next word moves into its
            // place; a lone word leaves a blank line.
            add(kWordRemoved, b, b, b, i + 1 < words.size() ? words[i + 1].b : e, "");
        }
        add(kFieldAdded, b, b, b, b, "0 ");
    }
    // A blank line has no last word to edit after.
    if (!words.empty()) {
        const size_t e = words.back().e, last = words.back().b;
        add(kFieldAdded, e, last, e, e, " 0");
        // n counts from 1, so this holds only when a next line exists. Blanks at the line's end
        // and the next line's indent rules aside, the text up to the next line's start becomes one
        // blank.
        if (static_cast<size_t>(n) < tf.lineStarts.size())
            add(kLinesJoined, e, last, e, LineStart(tf, n + 1), " ");
    }
}

}  // namespace

int FirstBadLine(const TextFile& tf, int first, int last, const LineShape& shape)
{
    const int lines = static_cast<int>(tf.lineStarts.size());
    // Limits outside the file are cut to it, so 0 remains free to mean that no line failed.
    for (int n = std::max(first, 1); n <= last && n <= lines; ++n)
        if (!shape(LineText(tf, n)))
            return n;
    return 0;
}

std::string Repaired(const std::string& text, const Repair& r)
{
    // The offsets refer to the text before the edit; a second repair from the same list no longer
    // fits the result if the length changed.
    return text.substr(0, r.from) + r.text + text.substr(r.to);
}

bool SlipIn(const std::string& t, const Repair& r, bool whole, Slip* s)
{
    if (r.kind != kPointForComma && r.kind != kSuffixDropped)
        return false;
    // A comma's edit ends inside the word, so the end is sought from there; a dropped suffix
    // already reaches it.
    size_t e = r.to;
    while (e < t.size() && !IsSpace(t[e]))
        ++e;
    // For "1,5" num is "1" and rest is ","; for "70.0f" they are "70.0" and "f". num must not be
    // empty, since its last character is read below; EditsOfLine makes these two kinds only after
    // at least one character.
    const std::string num = t.substr(r.word, r.from - r.word), rest = t.substr(r.from, r.to - r.from);
    *s = {" has \"" + Printable(rest) + "\" after the number", r.word, e,
          num + r.text + t.substr(r.to, e - r.to), false, "the field takes a plain number"};
    // The general answer set above is refined here. "0x1F" has rest "x1F" and is rewritten as 31;
    // at most eight digits are taken, so the value fits 32 bits. A fraction cut from a whole
    // number stays unsafe, because part of the written value is lost.
    if (r.kind == kPointForComma)
        *s = {" has a decimal comma", r.word, e, s->text, true, "decimal numbers take a full stop"};
    else if (num.back() == '0' && num.size() <= 2 && rest.size() > 1 && rest.size() <= 9 &&
             (rest[0] | 0x20) == 'x' &&
             rest.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos)
        *s = {" is hexadecimal, which the plug-in does not read", r.word, r.to,
              (num[0] == '-' ? "-" : "") + std::to_string(strtoull(rest.c_str() + 1, nullptr, 16)), true,
              "the same number in decimal"};
    else if (whole && (rest[0] == '.' || rest[0] == ','))
        s->what = " is not a whole number", s->why = "whole numbers take no fraction";
    return true;
}

std::vector<Repair> Repairs(const TextFile& tf, int bad, int after, const LineShape& shape)
{
    const std::string& t = tf.text;
    std::vector<Repair> tried, good;
    const int lines = static_cast<int>(tf.lineStarts.size());
    if (bad < 1 || bad > lines)
        return good;
    EditsOfLine(tf, bad, tried);
    if (bad < lines)
        EditsOfLine(tf, bad + 1, tried);
    // The earlier line first; on one line the kind that keeps most of what
    // is written (a name's blank joined before its word is removed), then
    // the earlier place.
    std::stable_sort(tried.begin(), tried.end(), [&tf](const Repair& a, const Repair& b) {
        // Kinds compare by their enum order, so reordering RepairKind changes which repair comes
        // first. Equal keys keep the order tried: for "1.5f", dropping "f" stays ahead of dropping
        // ".5f".
        return std::make_tuple(LineOf(tf, a.at), a.kind, a.at) <
               std::make_tuple(LineOf(tf, b.at), b.kind, b.at);
    });
    const size_t from = LineStart(tf, bad);
    // The window stops at the file's last line when fewer than after lines follow.
    const size_t to = EndOfLine(tf, LineStart(tf, std::min(bad + after, lines)));
    // The first test also keeps to - r.to from wrapping below zero. With after 0, joining lines is
    // left out, as it reaches the next line's start.
    for (const Repair& r : tried)
        if (r.to <= to && Shaped(t.substr(from, r.from - from) + r.text + t.substr(r.to, to - r.to), shape))
            good.push_back(r);
    return good;
}

std::vector<Repair> Alternatives(const std::vector<Repair>& repairs)
{
    // Repairs at one place stand next to each other in the sorted list, so comparing with the last
    // one kept is enough: two cuts of one word count once. An empty list never reaches repairs[0].
    std::vector<Repair> same;
    for (const Repair& r : repairs)
        if (r.kind == repairs[0].kind && (same.empty() || same.back().at != r.at))
            same.push_back(r);
    return same.size() < 2 ? std::vector<Repair>() : same;
}
