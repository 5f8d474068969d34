#include "core/script_base.h"

#include "core/file_utility.h"
#include "core/program_folder.h"
#include "core/text_codec.h"
#include "core/text_utilities.h"

#include <QStringList>

using namespace Qt::StringLiterals;

QString TPelmoraBase::GetCommonScriptPath()
{
    return TProgramFolder::FilePath(u"js/pelmora.js"_s);
}

QString TPelmoraBase::LoadCommonScript()
{
    const QString path = GetCommonScriptPath();
    QString text = TTextCodec::DecodeDetectingBom(TFileUtility::ReadFile(path)).text;
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);

    QString result;
    result.reserve(text.size() + text.size() / 16);
    for (const QStringView line : TStringUtility::SplitLines(text)) {
        result += line;
        result += u"\r\n"_s;
    }
    return result;
}

bool TPelmoraBase::IsValidId(const QString &candidate)
{
    if (candidate.isEmpty())
        return true;
    return TStringUtility::IsMatch(u"\\A[A-Za-z][\\w\\-\\_]*\\Z"_s, candidate);
}

namespace {

// The HTML parser ends a script element at "</script" in any ASCII letter case, and only ASCII.
bool StartsScriptWord(QStringView text)
{
    static constexpr char16_t word[] = u"script";
    if (text.size() < 6)
        return false;
    for (int i = 0; i < 6; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c != word[i] && c != word[i] - (u'a' - u'A'))
            return false;
    }
    return true;
}

// Whether "!--" or "/script" follows pos, the line breaks left out: those go before anything else is looked at.
bool StartsCommentOrScriptEnd(QStringView text, qsizetype pos)
{
    char16_t next[7];
    qsizetype count = 0;
    for (; pos < text.size() && count < 7; ++pos) {
        const char16_t c = text.at(pos).unicode();
        if (c != u'\r' && c != u'\n')
            next[count++] = c;
    }
    const QStringView ahead(next, count);
    return ahead.startsWith(u"!--") || (ahead.startsWith(u'/') && StartsScriptWord(ahead.sliced(1)));
}

} // namespace

TPageText::TPageText(std::function<void(const QString &piece)> handOn)
    : m_handOn(std::move(handOn))
{
}

TPageText TPageText::EncodedInto(TTextEncoding encoding, QByteArray &bytes)
{
    return TPageText([encoding, &bytes, first = true](const QString &piece) mutable {
        bytes += TTextCodec::EncodePiece(piece, encoding, first);
        first = false;
    });
}

void TPageText::ReserveMore(qsizetype size)
{
    if (!m_handOn)
        m_text.reserve(m_text.size() + size);
}

void TPageText::Finish()
{
    if (m_handOn)
        HandOn(true);
}

void TPageText::HandOn(bool last)
{
    // A high surrogate at the end waits for its pair: alone, the encoder would judge it lost.
    const qsizetype size = !last && m_text.back().isHighSurrogate() ? m_text.size() - 1 : m_text.size();
    if (size == 0)
        return;
    if (size == m_text.size()) {
        m_handOn(m_text);
        m_text.clear();
        return;
    }
    m_handOn(m_text.first(size));
    m_text.remove(0, size);
}

QString TPelmoraBase::EscapeJs(const QString &text)
{
    TPageText result;
    AppendEscapedJs(result, text);
    return result.TakeText();
}

void TPelmoraBase::AppendEscapedJs(TPageText &out, QStringView text)
{
    out.ReserveMore(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            continue; // a line break would end the literal
        } else if (c == u'\\') {
            out += u"\\\\"_s;
        } else if (c == u'\'') {
            out += u"\\'"_s;
        } else if (c == u'<') {
            // Inside a script element "<!--" may start a comment state that swallows the closing tag, and
            // "</script" ends it: a backslash after "<" breaks both up.
            out += StartsCommentOrScriptEnd(text, i + 1) ? u"<\\"_s : u"<"_s;
        } else if (c == QChar(0x2028)) {
            out += u"\\u2028"_s; // engines before ES2019 end a string literal at either separator
        } else if (c == QChar(0x2029)) {
            out += u"\\u2029"_s;
        } else {
            out += c;
        }
    }
}

QString TPelmoraBase::MakeJsPair(const QString &name, const QString &value)
{
    return name + u":'"_s + EscapeJs(value) + u"'"_s;
}

QString TPelmoraBase::EscapeHtmlAttribute(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            result += u"&amp;"_s;
            break;
        case u'"':
            result += u"&quot;"_s;
            break;
        case u'<':
            result += u"&lt;"_s;
            break;
        case u'>':
            result += u"&gt;"_s;
            break;
        default:
            result += c;
        }
    }
    return result;
}

QString TPelmoraBase::GetEncodingName(int encodingIndex)
{
    switch (encodingIndex) {
    case 0:
        return u"EUC-JP"_s;
    case 1:
        return u"Shift_JIS"_s;
    case 2:
        return u"UTF-8"_s;
    default:
        return {};
    }
}

TTextEncoding TPelmoraBase::GetTagFileEncoding(int encodingIndex)
{
    switch (encodingIndex) {
    case 0:
        return TTextEncoding::EucJp;
    case 1:
        return TTextEncoding::Ansi;
    default:
        return TTextEncoding::Utf8Bom;
    }
}

QString TPelmoraBase::MakeModernHead(int encodingIndex, const QString &title)
{
    return u"<!DOCTYPE html>\r\n<html lang=\"ja\"><head><meta charset=\""_s + GetEncodingName(encodingIndex) +
           u"\"><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>"_s + title +
           u"</title>"_s;
}

QString TPelmoraBase::JoinItems(const QStringList &items)
{
    QString page;
    for (const QString &item : items) {
        page += item;
        page += u"\r\n"_s;
    }
    return page;
}
