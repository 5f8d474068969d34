#!/usr/bin/env python3
"""A second, independent implementation of the `pelmora` command-line tool, in plain Python.

It exists to be compared with the real tool byte for byte (differential.py), so it keeps to the
programs' documented behaviour to the letter, even where a shorter Python idiom would do "nearly" the
same (str.strip, int() and str.splitlines all differ from it in small ways).

Usable as a module (`run(argv, program_dir)`) or as a program with the tool's own command line.
"""

import datetime
import os
import re
import sys

# --------------------------------------------------------------------------------------------------
# Text primitives
# --------------------------------------------------------------------------------------------------

CRLF = "\r\n"


def trim(text):
    """Removes leading and trailing characters with code 0..32 (not Unicode white space)."""
    begin, end = 0, len(text)
    while begin < end and ord(text[begin]) <= 32:
        begin += 1
    while end > begin and ord(text[end - 1]) <= 32:
        end -= 1
    return text[begin:end]


def split_lines(text):
    """Lines end at CR LF, a lone CR or a lone LF; a break at the very end starts no further line."""
    lines = re.split(r"\r\n|\r|\n", text)
    if lines and lines[-1] == "":
        lines.pop()
    return lines


def trim_trailing_line_breaks(text):
    return text.rstrip("\r\n")


def join_items(items):
    """The pages are items each followed by CR LF, the last one included."""
    return "".join(item + CRLF for item in items)


def parse_integer(text):
    """Optional sign and ASCII decimal digits within 32 bits; anything else is missing (None)."""
    if re.fullmatch(r"[+-]?[0-9]+", text):
        value = int(text)
        if -2**31 <= value < 2**31:
            return value
    return None


# --------------------------------------------------------------------------------------------------
# Comma text: the one coding shared by the multi-line INI values and the CSV field splitting
# --------------------------------------------------------------------------------------------------

def _is_blank(ch):
    return 1 <= ord(ch) <= 32


def comma_text_decode(text):
    # A NUL ends a text for the platform's string routines; without this cut an unquoted NUL would
    # make an endless run of empty items (it ends an item but is not skipped as blank).
    text = text.split("\0", 1)[0]
    items, i, n = [], 0, len(text)

    def skip_blanks(i):
        while i < n and _is_blank(text[i]):
            i += 1
        return i

    i = skip_blanks(i)
    while i < n:
        if text[i] == '"':
            i += 1
            chars = []
            while i < n:
                if text[i] == '"':
                    if i + 1 < n and text[i + 1] == '"':
                        chars.append('"')
                        i += 2
                        continue
                    i += 1
                    break
                chars.append(text[i])
                i += 1
            item = "".join(chars)
        else:
            j = i
            while j < n and text[j] != "," and ord(text[j]) > 32:
                j += 1
            item, i = text[i:j], j
        items.append(item)
        i = skip_blanks(i)
        if i < n and text[i] == ",":
            if i == n - 1:
                items.append("")
            i = skip_blanks(i + 1)
    return items


def html_to_ini_value(text):
    lines = split_lines(text)
    if not lines:
        return ""
    if lines == [""]:
        return '""'

    def code(line):
        if any(ch in '",' or 1 <= ord(ch) <= 32 for ch in line):
            return '"' + line.replace('"', '""') + '"'
        return line
    return ",".join(code(line) for line in lines)


def ini_value_to_html(value):
    return trim_trailing_line_breaks(join_items(comma_text_decode(value)))


# --------------------------------------------------------------------------------------------------
# Files
# --------------------------------------------------------------------------------------------------

ANSI = "cp932"  # Windows-31J on every system


def decode_with_bom(data):
    """A byte-order mark selects UTF-8 / UTF-16 LE / UTF-16 BE; anything else is the ANSI code page."""
    if data.startswith(b"\xef\xbb\xbf"):
        return data[3:].decode("utf-8", "replace")
    if data.startswith(b"\xff\xfe"):
        return data[2:].decode("utf-16-le", "replace")
    if data.startswith(b"\xfe\xff"):
        return data[2:].decode("utf-16-be", "replace")
    return data.decode(ANSI, "replace")


class Ini:
    """The INI reading rules shared by settings and project files."""

    def __init__(self, text):
        self.sections = {}
        current = None
        for raw in split_lines(text):
            line = trim(raw)
            if not line or line.startswith(";"):
                continue
            if line.startswith("[") and line.endswith("]") and len(line) >= 2:
                # A section named twice is one section: its keys are looked up together.
                current = self.sections.setdefault(trim(line[1:-1]).lower(), {})
                continue
            if current is None or "=" not in line:
                continue  # before the first section, or a line without a value
            key, value = line.split("=", 1)
            current.setdefault(trim(key).lower(), trim(value))  # the first line of a key counts

    def value(self, section, key):
        """The value, or None when the key or its section is missing."""
        return self.sections.get(section.lower(), {}).get(key.lower())

    def string(self, section, key, default):
        found = self.value(section, key)
        return default if found is None else found

    def integer(self, section, key, default):
        found = self.value(section, key)
        parsed = None if found is None else parse_integer(found)
        return default if parsed is None else parsed


class ToolError(Exception):
    """An error whose text the tool writes to standard error (exit 1)."""


class DateConversionError(ToolError):
    def __init__(self):
        super().__init__("日付に変換できない値が渡されました")


class FileOpenError(ToolError):
    # The reason part is the system's own text, which a comparison cannot know.
    exact = False


def read_bytes(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError as error:
        raise FileOpenError(f"ファイル {path} は開けません。 {error.strerror} ")


def load_common_script(program_dir):
    path = os.path.join(program_dir, "js", "pelmora.js")
    text = decode_with_bom(read_bytes(path)).split("\0", 1)[0]
    return join_items(split_lines(text))


# --------------------------------------------------------------------------------------------------
# Shared page pieces
# --------------------------------------------------------------------------------------------------

ENCODING_NAMES = ["EUC-JP", "Shift_JIS", "UTF-8"]


def meta_line(encoding_index):
    return ('<html><head><meta http-equiv="Content-Type" content="text/html; charset='
            + ENCODING_NAMES[encoding_index] + '"><meta http-equiv="Content-Language" content="ja">')


def escape_js(text):
    """The six steps in their order; "script" matches in ASCII letters of either case only."""
    text = text.replace("\r", "").replace("\n", "")
    text = text.replace("\\", "\\\\")
    text = text.replace("'", "\\'")
    text = text.replace("<!--", "<\\!--")
    text = re.sub(r"</(?=[Ss][Cc][Rr][Ii][Pp][Tt])", r"<\\/", text)
    return text.replace("\u2028", "\\u2028").replace("\u2029", "\\u2029")


def escape_attribute(text):
    """A text inside a double-quoted HTML attribute."""
    return text.replace("&", "&amp;").replace('"', "&quot;").replace("<", "&lt;").replace(">", "&gt;")


def clean_width(text):
    """The calendar's width keeps ASCII letters, digits, '.', '%' and '-' only."""
    return re.sub(r"[^A-Za-z0-9.%-]", "", text)


# --------------------------------------------------------------------------------------------------
# Countdown: project file, window controls, generator
# --------------------------------------------------------------------------------------------------

DEFAULT_BEFORE = ("キャンペーン中！☆20%OFF☆<br>\r\n残り\r\n<span id=\"day\"></span>日\r\n"
                  "<span id=\"hour\"></span>時\r\n<span id=\"min\"></span>分\r\n"
                  "<span id=\"sec\"></span>秒です\r\n")
DEFAULT_AFTER = "キャンペーンは終了しました。<br>ありがとうございました。"
DEFAULT_NOSCRIPT = "キャンペーン実施中です。"

PERIOD_PATTERN = re.compile(
    r"([0-9]{4})/([0-9]{1,2})/([0-9]{1,2})"
    r"(?:[ \t]+([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))?)?")  # white space: blanks and tabs

FIRST_PICKER_DATE = datetime.date(100, 1, 1)  # the date picker holds years 100..9999


def parse_period(text):
    """A PERIOD value as the Japanese regional settings read it, or None (then the fallback applies)."""
    match = PERIOD_PATTERN.fullmatch(text)
    if not match:
        return None
    year, month, day, hour, minute, second = (int(g) if g is not None else 0 for g in match.groups())
    try:
        return datetime.datetime(year, month, day, hour, minute, second)
    except ValueError:  # also year 0, which no calendar has
        return None


def countdown_tag_texts(ini, today):
    """Returns the generator's values as the window's controls hold them after the project was opened."""
    period = parse_period(ini.string("PARAMETER", "PERIOD", ""))
    if period is None:
        period = datetime.datetime.combine(today + datetime.timedelta(days=1), datetime.time())
    date = max(period.date(), FIRST_PICKER_DATE)

    def html(key, default):
        return ini_value_to_html(ini.string("PARAMETER", key, html_to_ini_value(default)))

    return {
        "date": date, "hour": period.hour, "minute": period.minute,
        # The generator trims the IDs.
        "ids": [trim(ini.string("PARAMETER", key, default)) for key, default in
                (("ID_DAY", "day"), ("ID_HOUR", "hour"), ("ID_MIN", "min"), ("ID_SEC", "sec"),
                 ("ID_ROOT", "root"))],
        "before": html("HTML_BEFORE", DEFAULT_BEFORE),
        "after": html("HTML_AFTER", DEFAULT_AFTER),
        "noscript": html("HTML_NOSCRIPT", DEFAULT_NOSCRIPT),
        "timetext": [ini.string("PARAMETER", f"HTML_TIMETEXT{d}", str(d)) for d in range(10)],
        "repeat": countdown_repeat(ini),
        # A single deadline has neither.
        "closed": html("HTML_CLOSED", "") if countdown_repeat(ini) is not None else "",
        "ship_days": (min(max(ini.integer("PARAMETER", "ShipDays", 0), 0), MAX_SHIP_DAYS)
                      if countdown_repeat(ini) is not None else 0),
        "page_style": ini.integer("PARAMETER", "PageStyle", 0) != 0,
        "server_clock": ini.integer("PARAMETER", "ServerClock", 0) != 0,
    }


MAX_SHIP_DAYS = 14


MAX_RULES = 2000000  # a COUNT above it is taken for a damaged file


def rule_count(ini, name, label):
    count = ini.integer(name, "COUNT", 0)
    if count > MAX_RULES:
        raise ToolError(f"{label}の件数が多すぎます（COUNT={count}）。ファイルが壊れている可能性があります。")
    return count


def countdown_repeat(ini):
    """(closed days, exceptions) of a daily countdown, or None; read before anything else can fail."""
    if ini.value("PARAMETER", "Repeat") != "daily":  # any other value, or none, is no repeat
        return None
    closed = rule_count(ini, "CLOSED_DAY", "定休日")
    opened = rule_count(ini, "OPEN_DAY", "定休日の例外")
    return ([Holiday.from_ini(ini, f"CLOSED_DAY_{i}") for i in range(closed)],
            [Holiday.from_ini(ini, f"OPEN_DAY_{i}", read_kind=False) for i in range(opened)])


def countdown_script_call(v):
    ids = v["ids"]
    nodes = ",".join(f"{key}:'{escape_js(value)}'" for key, value in zip(("day", "hour", "min", "sec"), ids) if value)
    timetext = ",".join(f"'{escape_js(t)}'" for t in v["timetext"])
    date = v["date"]
    return ('<script type="text/javascript">'
            f"Zentick({{period:[{date.year:04d},{date.month},{date.day},{v['hour']},{v['minute']}],"
            f"nodeid:{{{nodes}}},html:{{root:'{escape_js(ids[4])}',before:'{escape_js(v['before'])}',"
            f"after:'{escape_js(v['after'])}',timetext:[{timetext}]"
            + (f",closed:'{escape_js(v['closed'])}'" if v["repeat"] is not None and v["closed"] else "")
            + "}" + countdown_repeat_member(v) + (",clock:'server'" if v["server_clock"] else "") + "});"
            "</script>")


def countdown_repeat_member(v):
    if v["repeat"] is None:
        return ""
    closed, opened = v["repeat"]
    ship = f",shipDays:{v['ship_days']}" if v["ship_days"] > 0 else ""
    return f",repeat:{{daily:true,holidays:[{holiday_list(closed)}],exceptions:[{holiday_list(opened)}]{ship}}}"


def countdown_noscript_block(v):
    return f'<div id="{escape_attribute(v["ids"][4])}">{v["noscript"]}</div>'


def modern_head(encoding_index, title):
    """The start of a page for today's browsers, up to its title."""
    return ('<!DOCTYPE html>' + CRLF + '<html lang="ja"><head><meta charset="' + ENCODING_NAMES[encoding_index]
            + '"><meta name="viewport" content="width=device-width, initial-scale=1"><title>' + title + "</title>")


COUNTDOWN_TITLE = "カウントダウン"
CALENDAR_TITLE = "営業日カレンダー"


def countdown_html_tag(v, encoding_index):
    first = modern_head(encoding_index, COUNTDOWN_TITLE) if v["page_style"] else meta_line(encoding_index)
    head = (first + CRLF + '<script type="text/javascript" src="pelmora.js"></script>'
            + CRLF + "</head><body>")
    return join_items([head, countdown_noscript_block(v), countdown_script_call(v), "</body></html>"])


def countdown_preview(v, script):
    first = modern_head(2, COUNTDOWN_TITLE) if v["page_style"] else "<html><head>"
    return join_items([first, '<script type="text/javascript">', script, "</script>",
                       "</head><body>", countdown_noscript_block(v), countdown_script_call(v),
                       "</body></html>"])


# --------------------------------------------------------------------------------------------------
# Closed-day rules
# --------------------------------------------------------------------------------------------------

WEEKDAY_NAMES = "日月火水木金土"


def _days_in_month(year, month):
    if month == 2:
        return 29 if (year % 4 == 0 and year % 100 != 0) or year % 400 == 0 else 28
    return 30 if month in (4, 6, 9, 11) else 31


def _check_date(year, month, day):
    if not (1 <= year <= 9999 and 1 <= month <= 12 and 1 <= day <= _days_in_month(year, month)):
        raise DateConversionError()


def parse_until(text):
    """(hour, minute) of H:MM or HH:MM within one day, ASCII digits only; None for anything else."""
    if text is None:
        return None
    m = re.fullmatch(r"([0-9]{1,2}):([0-9]{2})", text)
    if not m or int(m.group(1)) > 23 or int(m.group(2)) > 59:
        return None
    return int(m.group(1)), int(m.group(2))


class Holiday:
    def __init__(self, year=-1, month=-1, day=-1, day_of_week=-1, comment="", week_of_month=-1):
        self.year, self.month, self.day, self.day_of_week, self.comment = year, month, day, day_of_week, comment
        self.week_of_month = week_of_month  # 1..4 the n-th such weekday of the month, 5 the last; -1 otherwise
        self.national = False
        self.day_kind = "closed"  # or "noship", or "short" until self.until = (hour, minute)
        self.until = None

    @staticmethod
    def from_fields(year, month, day, day_of_week, comment):
        u16 = lambda n: n & 0xFFFF  # the date constructors take unsigned 16-bit numbers
        if year != -1 and month != -1 and day != -1:
            y, m, d = u16(year), u16(month), u16(day)
            _check_date(y, m, d)
            return Holiday(y, m, d, -1, comment)
        if year == -1 and month != -1 and day != -1:
            m, d = u16(month), u16(day)
            _check_date(2000, m, d)
            return Holiday(-1, m, d, -1, comment)
        return Holiday(day_of_week=day_of_week if 0 <= day_of_week <= 6 else 0, comment=comment)

    @staticmethod
    def is_valid_fields(year, month, day, day_of_week):
        return (1 <= month <= 12 and 1 <= day <= 31) or 0 <= day_of_week <= 6

    @staticmethod
    def from_ini(ini, section, read_kind=True):
        comment = ini.string(section, "COMMENT", "")
        if ini.integer(section, "NATIONAL", 0) == 1:
            rule = Holiday(comment=comment)  # date and weekday keys beside it mean nothing
            rule.national = True
        else:
            dow = ini.integer(section, "DAY_OF_WEEK", -1)
            day = ini.integer(section, "DAY", -1)
            month = ini.integer(section, "MONTH", -1)
            year = ini.integer(section, "YEAR", -1)
            rule = Holiday.from_fields(year, month, day, dow, comment)
            # Only a weekday rule whose weekday was given in range takes a week of 1..5; other values are ignored.
            week = ini.integer(section, "WEEK_OF_MONTH", -1)
            if rule.kind() == "weekly" and 0 <= dow <= 6 and 1 <= week <= 5:
                rule.week_of_month = week
        if not read_kind:
            return rule  # an exception only opens its days
        kind = ini.integer(section, "KIND", 0)
        if kind == 1:
            rule.day_kind = "noship"
        elif kind == 2:
            until = parse_until(ini.value(section, "TIME"))
            if until is not None:  # a short day without a time it can keep closes the day
                rule.day_kind, rule.until = "short", until
        return rule

    def kind_suffixes(self):
        """(display text, literal) endings of the kind of day; none for a closed day."""
        if self.day_kind == "noship":
            return "（発送休み）", ",kind:'noship'"
        if self.day_kind == "short":
            hour, minute = self.until
            return f"（{hour:02d}:{minute:02d}まで）", f",kind:'short',time:[{hour},{minute}]"
        return "", ""

    def display_text(self):
        text = self.base_display_text()
        return text + self.kind_suffixes()[0] if text else ""

    def javascript(self):
        literal = self.base_javascript()
        return literal[:-1] + self.kind_suffixes()[1] + "}" if literal else ""

    def kind(self):
        if self.national:
            return "national"
        if self.year != -1 and self.month != -1 and self.day != -1:
            return "date"
        if self.month != -1 and self.day != -1:
            return "yearly"
        if self.day_of_week != -1:
            return "monthly" if self.week_of_month != -1 else "weekly"
        return None

    def base_display_text(self):
        kind = self.kind()
        if kind == "national":
            return "国民の祝日"
        if kind == "date":
            return f"{self.year:04d}年{self.month:02d}月{self.day:02d}日"
        if kind == "yearly":
            return f"毎年{self.month:02d}月{self.day:02d}日"
        if kind == "weekly":
            return f"毎週{WEEKDAY_NAMES[self.day_of_week]}曜日"
        if kind == "monthly":
            which = "最終" if self.week_of_month == 5 else f"第{self.week_of_month}"
            return f"毎月{which}{WEEKDAY_NAMES[self.day_of_week]}曜日"
        return ""

    def base_javascript(self):
        kind = self.kind()
        if kind == "national":
            return "{national:true}"
        if kind == "date":
            return f"{{year:{self.year},month:{self.month},day:{self.day}}}"
        if kind == "yearly":
            return f"{{month:{self.month},day:{self.day}}}"
        if kind == "weekly":
            return f"{{dayOfWeek:{self.day_of_week}}}"
        if kind == "monthly":
            return f"{{dayOfWeek:{self.day_of_week},week:{self.week_of_month}}}"
        return ""


def load_holidays_csv(data):
    """The CSV is read in the ANSI code page with no byte-order-mark detection."""
    rules = []
    for line in split_lines(data.decode(ANSI, "replace")):
        fields = comma_text_decode(line)

        def number(i):
            value = parse_integer(fields[i]) if i < len(fields) else None
            return -1 if value is None else value
        year, month, day, dow = number(0), number(1), number(2), number(3)
        comment = fields[4] if len(fields) > 4 else ""
        if Holiday.is_valid_fields(year, month, day, dow):
            rules.append(Holiday.from_fields(year, month, day, dow, comment))
    return rules


# --------------------------------------------------------------------------------------------------
# Calendar: project file, window controls, generator
# --------------------------------------------------------------------------------------------------

# (section, key, default, label of the window's edit); the six IDs come first, in the check order.
CALENDAR_TEXTS = [
    ("TAG_ID", "TagIdPrevMonth", "prevmonth", "先月リンクのID"),
    ("TAG_ID", "TagIdNextMonth", "nextmonth", "翌月リンクのID"),
    ("TAG_ID", "TagIdPresentMonth", "presentmonth", "当月リンクのID"),
    ("TAG_ID", "TagIdYear", "year", "年表示のID"),
    ("TAG_ID", "TagIdMonth", "month", "月表示のID"),
    ("TAG_ID", "TagIdDays", "days", "日付表示(tbody)のID"),
    ("CSS", "CssCalendarWidth", "160px", None),
    ("TEXT", "TextPrevMonth", "←", None),
    ("TEXT", "TextNextMonth", "→", None),
    ("TEXT", "TextPresentMonth", "■", None),
]


def load_calendar(ini):
    # Both counts are checked before any rule is read.
    counts = [rule_count(ini, "HOLIDAY", "定休日"), rule_count(ini, "EXCEPTIONAL_HOLIDAY", "定休日の例外")]

    def rules(name, count):
        return [Holiday.from_ini(ini, f"{name}_{i}") for i in range(count)]  # negative: none
    holidays = rules("HOLIDAY", counts[0])
    exceptions = [Holiday.from_ini(ini, f"EXCEPTIONAL_HOLIDAY_{i}", read_kind=False) for i in range(counts[1])]
    texts = [ini.string(section, key, default) for section, key, default, _ in CALENDAR_TEXTS]
    # The window shows the IDs and the width trimmed, the link texts as they are.
    texts = [trim(t) for t in texts[:7]] + texts[7:]
    for text, (_, _, _, label) in zip(texts[:6], CALENDAR_TEXTS):
        if trim(text) == "":
            raise ToolError(f"タグのID「{label}」が入力されていません。")
    return texts, holidays, exceptions, load_layout(ini)


class Layout:
    """The page options of the LAYOUT section, as the page is written: months 1..12, week start 0 or 1."""

    def __init__(self, months=1, week_start=0, legend="", names=False, page_style=False, server_clock=False):
        self.page_style = page_style  # neither is a member of the call's options
        self.server_clock = server_clock
        self.months = min(max(months, 1), 12)
        self.week_start = 1 if week_start == 1 else 0
        self.legend = legend.replace("\r", "").replace("\n", "")
        self.names = names

    def is_default(self):
        return self.months == 1 and self.week_start == 0 and self.legend == "" and not self.names


def load_layout(ini):
    return Layout(ini.integer("LAYOUT", "Months", 1), ini.integer("LAYOUT", "WeekStart", 0),
                  ini.string("LAYOUT", "Legend", ""), ini.integer("LAYOUT", "ShowNames", 0) != 0,
                  ini.integer("LAYOUT", "PageStyle", 0) != 0, ini.integer("LAYOUT", "ServerClock", 0) != 0)


def layout_options(layout):
    """The call's member after exceptions, without its comma; empty for a page without options."""
    if layout.is_default():
        return ""
    members = []
    if layout.months != 1:
        members.append(f"months:{layout.months}")
    if layout.week_start != 0:
        members.append(f"weekStart:{layout.week_start}")
    if layout.legend:
        members.append("legend:'" + escape_js(layout.legend) + "'")
    if layout.names:
        members.append("names:true")
    return "options:{" + ",".join(members) + "}"


CSS_LINES = [
    ".pelmora-quorvel{text-align:center;font-weight:400;width:%s;background-color:#FFF;font-size:10px;margin:0;padding:0;}",
    ".pelmora-quorvel .calendar-link{cursor:pointer;}",
    ".pelmora-quorvel .calendar-date{float:left;}",
    ".pelmora-quorvel .calendar-navi{float:right;}",
    ".pelmora-quorvel thead{color:#333;}",
    ".pelmora-quorvel tbody{border-bottom:solid 1px #CCC;}",
    '.pelmora-quorvel td{border-bottom:solid 1px #CCC;font-family:"Myriad Pro",Verdana,Arial, Helvetica, sans-serif;padding:5px;}',
    ".pelmora-quorvel .today{font-weight:700;text-decoration:underline;}",
    ".pelmora-quorvel .holiday{color:red;background-color:#FCC;}",
]


# Only in pages whose closed days use these kinds.
NOSHIP_CSS_LINE = ".pelmora-quorvel .noship{color:#8A4B00;background-color:#FFE8B0;}"
SHORT_CSS_LINE = ".pelmora-quorvel .short{color:#0B5394;background-color:#D6E8FA;}"


MONTHS_CSS_LINES = [
    ".pelmora-quorvel-months{display:flex;flex-wrap:wrap;align-items:flex-start;}",
    ".pelmora-quorvel-months .pelmora-quorvel{margin:0 8px 8px 0;}",
]

# The sheet of a page for today's browsers. "W" stands for the width, "N" for the number of months, "G" for the
# gaps between them, "SUN" and "SAT" for the weekend's columns in the header.
MODERN_CSS_LINES = [
    ":root{color-scheme:light dark;}",
    ".pelmora-quorvel{width:W;max-width:100%;box-sizing:border-box;table-layout:fixed;border-collapse:collapse;"
    "margin:0;padding:0;text-align:center;font-weight:400;font-size:14px;font-size:max(14px,.875rem);line-height:1.5;"
    'font-family:system-ui,-apple-system,"Hiragino Sans","Noto Sans JP",Meiryo,sans-serif;'
    "color:#1F1F1F;background-color:#FFF;}",
    ".pelmora-quorvel td{padding:4px 0;border-bottom:1px solid #D0D0D0;}",
    ".pelmora-quorvel thead tr:first-child td{padding:4px;border-bottom:0;}",
    ".pelmora-quorvel thead tr+tr td{color:#444;}",
    ".pelmora-quorvel .calendar-date{float:left;font-weight:700;line-height:32px;}",
    ".pelmora-quorvel .calendar-navi{float:right;white-space:nowrap;}",
    ".pelmora-quorvel .calendar-link{display:inline-block;box-sizing:border-box;min-width:32px;height:32px;"
    "margin-left:4px;padding:0 6px;line-height:30px;border:1px solid #767676;border-radius:6px;"
    "color:#1F1F1F;background-color:#F2F2F2;cursor:pointer;user-select:none;}",
    ".pelmora-quorvel .calendar-link:hover{background-color:#E0E0E0;}",
    ".pelmora-quorvel .calendar-link:focus{outline:3px solid #1A5FB4;outline-offset:2px;}",
    ".pelmora-quorvel .calendar-link:focus:not(:focus-visible){outline:none;}",
    ".pelmora-quorvel .sun,.pelmora-quorvel thead tr+tr td:nth-child(SUN){color:#B3001B;}",
    ".pelmora-quorvel .sat,.pelmora-quorvel thead tr+tr td:nth-child(SAT){color:#1A56B0;}",
    ".pelmora-quorvel .holiday{color:#9E0000;background-color:#FDE0E0;}",
]
MODERN_NOSHIP_LINE = ".pelmora-quorvel .noship{color:#7A4100;background-color:#FFE8B0;}"
MODERN_SHORT_LINE = ".pelmora-quorvel .short{color:#0B4F8C;background-color:#D6E8FA;}"
MODERN_TAIL_LINES = [
    ".pelmora-quorvel .today{font-weight:700;text-decoration:underline;box-shadow:inset 0 0 0 2px currentColor;}",
    ".pelmora-quorvel.calendar-legend{display:block;margin-top:8px;padding:4px;text-align:left;}",
]
MODERN_MONTHS_LINES = [
    ".pelmora-quorvel-months{display:flex;flex-wrap:wrap;align-items:flex-start;gap:8px;}",
    ".pelmora-quorvel-months .pelmora-quorvel{flex:0 0 auto;}",
    ".pelmora-quorvel-months+.calendar-legend{width:auto;max-width:calc(N*W + Gpx);}",
]
MODERN_DARK = ("@media (prefers-color-scheme: dark){"
               ".pelmora-quorvel{color:#E8E8E8;background-color:#1B1B1B;}"
               ".pelmora-quorvel td{border-bottom-color:#555;}"
               ".pelmora-quorvel thead tr+tr td{color:#C8C8C8;}"
               ".pelmora-quorvel .calendar-link{color:#E8E8E8;background-color:#2A2A2A;border-color:#8A8A8A;}"
               ".pelmora-quorvel .calendar-link:hover{background-color:#3A3A3A;}"
               ".pelmora-quorvel .calendar-link:focus{outline-color:#8AB4F8;}"
               ".pelmora-quorvel .sun,.pelmora-quorvel thead tr+tr td:nth-child(SUN){color:#FF9C9C;}"
               ".pelmora-quorvel .sat,.pelmora-quorvel thead tr+tr td:nth-child(SAT){color:#9CC3FF;}"
               ".pelmora-quorvel .holiday{color:#FFD0D0;background-color:#5C1A1A;}")
MODERN_DARK_NOSHIP = ".pelmora-quorvel .noship{color:#FFE1A8;background-color:#4D3300;}"
MODERN_DARK_SHORT = ".pelmora-quorvel .short{color:#CFE5FF;background-color:#123A5E;}"
MODERN_PRINT = ("@media print{.pelmora-quorvel .calendar-navi,.pelmora-quorvel .calendar-link{display:none;}"
                ".pelmora-quorvel,.pelmora-quorvel *{-webkit-print-color-adjust:exact;print-color-adjust:exact;}}")


def modern_css(texts, layout, holidays):
    width = clean_width(texts[6])
    kinds = {rule.day_kind for rule in holidays}
    sun, sat = ("7", "6") if layout.week_start == 1 else ("1", "7")

    def fill(line):
        # The width goes in last: its own letters are never searched again.
        line = line.replace("(SUN)", f"({sun})").replace("(SAT)", f"({sat})")
        line = line.replace("Gpx", f"{(layout.months - 1) * 8}px").replace("calc(N*", f"calc({layout.months}*")
        return line.replace("width:W;", f"width:{width};").replace("*W + ", f"*{width} + ")

    lines = MODERN_CSS_LINES[:]
    lines += [MODERN_NOSHIP_LINE] if "noship" in kinds else []
    lines += [MODERN_SHORT_LINE] if "short" in kinds else []
    lines += MODERN_TAIL_LINES + (MODERN_MONTHS_LINES if layout.months > 1 else [])
    dark = (MODERN_DARK + (MODERN_DARK_NOSHIP if "noship" in kinds else "")
            + (MODERN_DARK_SHORT if "short" in kinds else "") + "}")
    return CRLF.join([fill(line) for line in lines] + [fill(dark), MODERN_PRINT])


def calendar_css(texts, layout, holidays):
    # Replace only the one %s: the width is inserted once and never searched again.
    kinds = {rule.day_kind for rule in holidays}
    extra = ([NOSHIP_CSS_LINE] if "noship" in kinds else []) + ([SHORT_CSS_LINE] if "short" in kinds else [])
    extra += MONTHS_CSS_LINES if layout.months > 1 else []
    return CRLF.join([CSS_LINES[0].replace("%s", clean_width(texts[6]), 1)] + CSS_LINES[1:] + extra)


def calendar_table(texts, layout):
    prev_id, next_id, present_id, year_id, month_id, days_id = (escape_attribute(t) for t in texts[:6])
    prev_text, next_text, present_text = texts[7:]
    names = "月火水木金土日" if layout.week_start == 1 else "日月火水木金土"
    table = ('<table class="pelmora-quorvel" border="0" cellpadding="0" cellspacing="0"><thead><tr><td colspan="7">'
            f'<div class="calendar-date"><span id="{year_id}"></span>年<span id="{month_id}"></span>月</div>'
            '<div class="calendar-navi">'
            f'<span id="{prev_id}" class="calendar-link" title="前月">{prev_text}</span>'
            f'<span id="{present_id}" class="calendar-link" title="当月">{present_text}</span>'
            f'<span id="{next_id}" class="calendar-link" title="翌月">{next_text}</span>'
            "</div></td></tr><tr>" + "".join(f"<td>{name}</td>" for name in names) + "</tr></thead>"
            f'<tbody id="{days_id}">'
            '<tr><td colspan="7">JavaScriptが無効です。</td></tr></tbody></table>')
    return table if layout.months == 1 else '<div class="pelmora-quorvel-months">' + table + "</div>"


def rule_literal(rule, names):
    literal = rule.javascript()
    if names and rule.comment and literal.endswith("}"):
        literal = literal[:-1] + ",name:'" + escape_js(rule.comment) + "'}"
    return literal


def holiday_list(rules, names=False):
    return ",".join(rule_literal(rule, names) for rule in rules) if rules else " "


def calendar_script_call(texts, holidays, exceptions, layout):
    p, n, c, y, m, d = (escape_js(t) for t in texts[:6])
    options = layout_options(layout)
    call = (f"PELMORA.Quorvel({{html:{{prevmonth:'{p}',nextmonth:'{n}',presentmonth:'{c}',year:'{y}',"
            f"month:'{m}',days:'{d}'}},holidays:[{holiday_list(holidays, layout.names)}],"
            f"exceptions:[{holiday_list(exceptions, layout.names)}]" + ("," + options if options else "")
            + (",clock:'server'" if layout.server_clock else "") + "}).run();")
    return '<script type="text/javascript">' + CRLF + call + CRLF + "</script>" + CRLF


def calendar_html_tag(project, encoding_index):
    texts, holidays, exceptions, layout = project
    if layout.page_style:
        return join_items([modern_head(encoding_index, CALENDAR_TITLE), '<style type="text/css">',
                           modern_css(texts, layout, holidays), "</style>",
                           '<script type="text/javascript" src="pelmora.js"></script>', "</head><body>",
                           calendar_table(texts, layout), calendar_script_call(texts, holidays, exceptions, layout),
                           "</body></html>"])
    return join_items([meta_line(encoding_index), '<style type="text/css">', calendar_css(texts, layout, holidays),
                       "</style>",
                       '<script type="text/javascript" src="pelmora.js"></script>', "</head><body>",
                       calendar_table(texts, layout), calendar_script_call(texts, holidays, exceptions, layout),
                       "</body></html>"])


def calendar_preview(project, script):
    texts, holidays, exceptions, layout = project
    if layout.page_style:
        return join_items([modern_head(2, CALENDAR_TITLE), '<script type="text/javascript">', script, "</script>",
                           '<style type="text/css">', modern_css(texts, layout, holidays), "</style>",
                           "</head><body>", calendar_table(texts, layout),
                           calendar_script_call(texts, holidays, exceptions, layout), "</body></html>"])
    return join_items(["<html><head>", '<script type="text/javascript">', script, "</script>",
                       "</head><body>", '<style type="text/css">', calendar_css(texts, layout, holidays), "</style>",
                       calendar_table(texts, layout), calendar_script_call(texts, holidays, exceptions, layout),
                       "</body></html>"])


# --------------------------------------------------------------------------------------------------
# The command line
# --------------------------------------------------------------------------------------------------

# Python's codec names for what the HTML tag dialog writes.
TAG_CODECS = {0: ("euc_jp", b""), 1: ("cp932", b""), 2: ("utf-8", b"\xef\xbb\xbf")}

USAGE = ("usage:\n"
         "  pelmora tag PROJECT [--encoding EUC-JP|Shift_JIS|UTF-8] [--output FILE]\n"
         "  pelmora preview PROJECT [--output FILE]\n"
         "  pelmora rules CSVFILE [--output FILE]\n")


class WrongCall(Exception):
    pass


def parse_call(argv):
    if len(argv) < 2 or argv[0] not in ("tag", "preview", "rules"):
        raise WrongCall()
    command, path, options = argv[0], argv[1], {}
    allowed = {"--output"} | ({"--encoding"} if command == "tag" else set())
    rest = argv[2:]
    while rest:
        if rest[0] not in allowed or len(rest) < 2 or rest[0] in options:
            raise WrongCall()
        options[rest[0]] = rest[1]
        rest = rest[2:]
    encoding = 0
    if "--encoding" in options:
        names = [name.lower() for name in ENCODING_NAMES]
        if options["--encoding"].lower() not in names:
            raise WrongCall()
        encoding = names.index(options["--encoding"].lower())
    return command, path, encoding, options.get("--output")


class Unencodable(Exception):
    """The tag holds a character its code page cannot hold: what is written for it is not fixed."""


def produce(command, path, encoding, program_dir, today):
    """The output bytes of one valid call; raises ToolError (or Unencodable)."""
    if command == "rules":
        rules = load_holidays_csv(read_bytes(path))
        return "".join(f"{r.display_text()}\t{r.comment}\t{r.javascript()}\n" for r in rules).encode("utf-8")
    lower = path.lower()
    if not (lower.endswith(".ztkprj") or lower.endswith(".qvl")):
        raise FileOpenError(f"{path}: not a project file")  # the tool's own words, not fixed
    if not os.path.isfile(path):
        raise FileOpenError(f"{path}: no such file")
    ini = Ini(decode_with_bom(read_bytes(path)))
    if lower.endswith(".ztkprj"):
        values = countdown_tag_texts(ini, today)
        tag = lambda: countdown_html_tag(values, encoding)
        preview = lambda: countdown_preview(values, load_common_script(program_dir))
    else:
        # The window builds its project before it opens the file, and a new project reads the
        # default closed days: without them (or with a bad date in them) the program cannot start.
        load_holidays_csv(read_bytes(os.path.join(program_dir, "data", "holidays.csv")))
        project = load_calendar(ini)
        tag = lambda: calendar_html_tag(project, encoding)
        preview = lambda: calendar_preview(project, load_common_script(program_dir))
    if command == "preview":
        return preview().encode("utf-8")
    codec, bom = TAG_CODECS[encoding]
    try:
        return bom + tag().encode(codec)
    except UnicodeEncodeError:
        raise Unencodable()


class Result:
    """What the tool must do: exit code, stdout bytes, stderr text. `out_exact` is false when the bytes
    are not fixed (an unencodable character); `err_exact` when the error text is not fully known (the
    system's reason of a file error, the usage text)."""

    def __init__(self, code, out=b"", err="", out_exact=True, err_exact=True):
        self.code, self.out, self.err, self.out_exact, self.err_exact = code, out, err, out_exact, err_exact


def japan_today():
    """Today by Japan's clock (UTC+9, no daylight saving), which the default deadline follows."""
    return datetime.datetime.now(datetime.timezone(datetime.timedelta(hours=9))).date()


def run(argv, program_dir, today=None):
    today = today or japan_today()
    try:
        command, path, encoding, output = parse_call(argv)
    except WrongCall:
        return Result(2, err=USAGE, err_exact=False)
    try:
        data = produce(command, path, encoding, program_dir, today)
    except ToolError as error:
        return Result(1, err=str(error), err_exact=getattr(error, "exact", True))
    except Unencodable:
        return Result(0, out_exact=False)
    if output is not None:
        with open(output, "wb") as f:
            f.write(data)
        return Result(0)
    return Result(0, data)


def main():
    program_dir = os.environ.get("PELMORA_PROGRAM_DIR", os.path.dirname(os.path.abspath(__file__)))
    result = run(sys.argv[1:], program_dir)
    sys.stdout.buffer.write(result.out)
    if result.err:
        sys.stderr.write(result.err.rstrip("\n") + "\n")
    return result.code


if __name__ == "__main__":
    sys.exit(main())
