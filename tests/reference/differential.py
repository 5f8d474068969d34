#!/usr/bin/env python3
"""Differential test of the `pelmora` tool against pelmora_reference.py.

Generates random project and CSV files, from plausible to hostile, runs the tool and the reference on
each and reports every difference: the call, the saved input, the exit codes and the first differing
byte with both outputs around it. The seed is fixed unless given, so a failure reproduces; `--case N`
runs one case again. Exits 0 only when the two agree everywhere.
"""

import argparse
import collections
import concurrent.futures
import datetime
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pelmora_reference as ref  # noqa: E402

# ---------------------------------------------------------------------------------------------------
# Random texts. The "safe" characters map alike in Python's codecs and in ICU's tables, so that a
# difference means a fault and not a codec table. The exotic ones fit no Japanese code page.
# ---------------------------------------------------------------------------------------------------

ASCII = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
PUNCT = " \t!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~"
JAPANESE = ("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらりるれろわをんがぎぐ"
            "アイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモヤユヨラリルレロワヲンー"
            "日本語漢字定休元旦祝営業月火水木金土年時分秒前当翌表示曜毎週"
            "←→■☆！、。「」・（）％＜＞ｱｲｳｴｵｶﾞ　")  # the ideographic space is no blank to trim
# No Japanese code page holds these; U+0085 and U+2028 are line separators elsewhere, but not here.
EXOTIC = ["😀", "한", "ẞ", "₿", "ǅ", "\u0085", "\u2028", "\u00a0"]
# Characters 1..32 but the line breaks, and DEL. 1A, 1C and 7F are in: the programs map them as code page 932
# does, although ICU's Windows-31J table follows IBM's order for them.
CONTROLS = "".join(chr(c) for c in range(1, 33) if c not in (10, 13)) + "\x7f"
# Pieces that a page's script literal must escape, and near misses that it must leave alone.
SCRIPT_PIECES = ["\\", "\\\\", "\\'", "<!--", "<!-", "</script>", "</SCRIPT", "</sCrIpT", "</scrip", "< /script",
                 "<\\/script", "<!--<script>", "\\1,000"]


def rand_text(rng, max_len=12, exotic=False, controls=True):
    pools = [ASCII, ASCII, PUNCT, JAPANESE, JAPANESE]
    out = []
    for _ in range(rng.randint(0, max_len)):
        r = rng.random()
        if exotic and r < 0.03:
            out.append(rng.choice(EXOTIC))
        elif controls and r < 0.05:
            out.append(rng.choice(CONTROLS))
        elif r < 0.08:
            out.append(rng.choice(SCRIPT_PIECES))
        else:
            out.append(rng.choice(rng.choice(pools)))
    return "".join(out)


def rand_id(rng, exotic):
    r = rng.random()
    if r < 0.5:
        return rng.choice(["day", "cd-day", "x日本", "a b", "it's", "id_1", "Year", "tbody1",
                           '"><img src=x onerror=f()>', "x');f();('", "a&amp;b", "l\u2028s\u2029p"])
    if r < 0.6:
        return ""
    return rand_text(rng, 10, exotic)


def blanks(rng, p=0.3):
    """Characters 1..32 that the INI reader trims away."""
    if rng.random() > p:
        return ""
    return "".join(rng.choice(" \t \t\x0b\x0c\x01\x1f ") for _ in range(rng.randint(1, 3)))


def random_case(rng, name):
    r = rng.random()
    if r < 0.6:
        return name
    if r < 0.7:
        return name.lower()
    if r < 0.8:
        return name.upper()
    return "".join(ch.upper() if rng.random() < 0.5 else ch.lower() for ch in name)


# ---------------------------------------------------------------------------------------------------
# INI files
# ---------------------------------------------------------------------------------------------------

def render_ini(rng, sections, exotic):
    """sections: list of (name, [(key, value)]). Adds noise the reading rules must ignore."""
    lines = []
    if rng.random() < 0.2:  # lines before the first section are ignored, key lines included
        lines += [f"ID_DAY=junk{rng.randint(0, 9)}", "COUNT=5", "TagIdYear=zz", "; before"]
    for name, keys in sections:
        lines.append(blanks(rng) + "[" + blanks(rng, 0.15) + random_case(rng, name) + blanks(rng, 0.15) + "]"
                     + blanks(rng))
        for key, value in keys:
            r = rng.random()
            if r < 0.04:
                lines.append(random_case(rng, key))  # no "=": gives no value, hides nothing
            elif r < 0.07:
                lines.append(";" + random_case(rng, key) + "=commented out")
            lines.append(blanks(rng) + random_case(rng, key) + blanks(rng) + "=" + blanks(rng) + value
                         + blanks(rng))
            if rng.random() < 0.05:  # a second line of the key: the first counts
                lines.append(random_case(rng, key) + "=" + rand_text(rng, 6, exotic, controls=False))
            if rng.random() < 0.05:
                lines.append(rng.choice(["", "   ", "\x01\x1f", "; comment", ";", "\t;x=y", "#x=y", "=orphan",
                                         "[", "]", "[]", "[ ]x"]))
        if rng.random() < 0.7:
            lines.append("")
    if rng.random() < 0.1:
        lines += ["[OTHER]", "ID_DAY=other", "COUNT=3"]
    return lines


def join_lines(rng, lines):
    mode = rng.choice(["crlf", "crlf", "lf", "cr", "mixed"])
    ends = {"crlf": ["\r\n"], "lf": ["\n"], "cr": ["\r"], "mixed": ["\r\n", "\n", "\r"]}[mode]
    text = "".join(line + rng.choice(ends) for line in lines)
    if text and rng.random() < 0.2:
        text = text.rstrip("\r\n")  # the last line without a line end
    return text


def encode_file(rng, text, unicode_only):
    """Returns the file bytes: Windows-31J without a mark, or UTF-8 / UTF-16 with theirs."""
    choices = ([] if unicode_only else ["ansi"] * 5) + ["utf8"] * 2 + ["utf16le"] * 2 + ["utf16be"]
    kind = rng.choice(choices)
    if kind == "ansi":
        try:
            return text.encode("cp932")
        except UnicodeEncodeError:  # a character the code page lacks: such files carry a mark
            kind = "utf8"
    if kind == "utf8":
        return b"\xef\xbb\xbf" + text.encode("utf-8")
    if kind == "utf16le":
        return b"\xff\xfe" + text.encode("utf-16-le")
    return b"\xfe\xff" + text.encode("utf-16-be")


def rand_html_value(rng, exotic):
    """A multi-line value: mostly as the program writes it, sometimes typed by hand."""
    r = rng.random()
    if r < 0.45:
        lines = [rand_text(rng, 15, exotic) for _ in range(rng.randint(0, 4))]
        return ref.html_to_ini_value("\r\n".join(lines))
    if r < 0.5:
        return rng.choice(['""', '"', ",", ",,", 'a,', ',a', '"a""b"', '"unterminated', 'a"b', '"a"b', '" a ",b',
                           "a b\tc", '"",""', '"x",', "a , b", '"a,b","c""d"'])
    tokens = []
    for _ in range(rng.randint(1, 5)):
        t = rand_text(rng, 8, exotic, controls=False)
        if rng.random() < 0.4:
            t = '"' + t.replace('"', '""') + '"'
        tokens.append(t)
    out = tokens[0]
    for t in tokens[1:]:
        out += rng.choice([",", " ", ", ", ",,", "\t", " ,", ""]) + t
    if rng.random() < 0.1:
        out += ","
    return out


def rand_period(rng):
    date = datetime.date(2000, 1, 1) + datetime.timedelta(days=rng.randint(-730000, 2900000))
    y, m, d = date.year, date.month, date.day
    hh, mm, ss = rng.randint(0, 23), rng.randint(0, 59), rng.randint(0, 59)
    r = rng.random()
    if r < 0.3:
        return f"{y:04d}/{m:02d}/{d:02d} {hh}:{mm:02d}:{ss:02d}"
    if r < 0.4:
        return f"{y:04d}/{m}/{d}"
    if r < 0.5:
        return f"{y:04d}/{m:02d}/{d:02d}{rng.choice([' ', '  ', chr(9)])}{hh:02d}:{mm:02d}"
    if r < 0.55:
        return f"{rng.randint(0, 99):04d}/{m}/{d} {hh}:{mm}"  # before the date picker's first year
    return rng.choice([
        "", "2011/03/05 9:30:00", "2011/03/06", "0000/01/01", "2011/02/29", "2012/02/29", "2011/13/01",
        "2011/00/10", "2011/04/31", "2011/03/05 24:00", "2011/03/05 9:60", "2011/03/05 9:30:60", "11/03/05",
        "2011-03-05", "tomorrow", "2011/03/05 9:30:00 x", "2011/03/05 9", "2011/03/05 9:30:", "2011/3/5 0:0:0",
        "２０１１/03/05", "2011/03/05\u30009:30", "2011/03/05\u00a09:30", "2011/03/05\x0b9:30", "2011/03/059:30",
        "2011/003/05", "2011/03/005", "2011/03/05 009:30", "+2011/03/05", "02011/03/05", "9999/12/31 23:59:59",
        "0001/01/01 1:02", "0100/01/01", "0099/12/31 23:59", "2011/3/5 7:8", "2011//5", "2011/03/05 :30",
    ])


def make_countdown(rng, exotic):
    keys = [("PERIOD", rand_period(rng))]
    for key in ("ID_DAY", "ID_HOUR", "ID_MIN", "ID_SEC", "ID_ROOT"):
        keys.append((key, rand_id(rng, exotic)))
    for key in ("HTML_BEFORE", "HTML_AFTER", "HTML_NOSCRIPT"):
        keys.append((key, rand_html_value(rng, exotic)))
    for d in range(10):
        keys.append((f"HTML_TIMETEXT{d}", rng.choice([str(d), rand_text(rng, 4, exotic), ""])))
    keys = [kv for kv in keys if rng.random() < 0.85]
    if rng.random() < 0.2:
        rng.shuffle(keys)
    # The daily cut-off: Repeat among the keys and the two rule lists; now and then the lists without it.
    daily = rng.random() < 0.4
    if daily:
        value = rng.choice(["daily"] * 6 + ["Daily", "DAILY", "weekly", "", "daily,x", "1"])
        keys.insert(rng.randint(0, len(keys)), ("Repeat", value))
    if rng.random() < 0.5:
        # The closed-day text and the days of delivery, which only a daily countdown writes.
        if rng.random() < 0.7:
            keys.insert(rng.randint(0, len(keys)), ("HTML_CLOSED", rand_html_value(rng, exotic)))
        if rng.random() < 0.7:
            keys.insert(rng.randint(0, len(keys)),
                        ("ShipDays", rng.choice(["1", "2", "3", "14", "15", "0", "-1", "x", "", "+2", "02"])))
    for key in ("PageStyle", "ServerClock"):
        if rng.random() < 0.4:
            keys.insert(rng.randint(0, len(keys)), (key, rng.choice(PAGE_OPTION_VALUES)))
    lists = make_rule_lists(rng, ("CLOSED_DAY", "OPEN_DAY"), exotic) if daily or rng.random() < 0.1 else []
    sections = []
    if rng.random() < 0.7:
        sections.append(("SYSTEM", [("Version", "0")]))
    if rng.random() < 0.95:
        sections.append(("PARAMETER", keys))
    sections += lists
    if lists and rng.random() < 0.2:
        rng.shuffle(sections)
    return sections


FULLWIDTH_DIGITS = str.maketrans("0123456789", "０１２３４５６７８９")


def rand_number(rng, good):
    """A rule number as text: mostly the good value, sometimes odd spellings or hostile values."""
    r = rng.random()
    if r < 0.8:
        return str(good)
    return rng.choice([str(good + 65536), str(good - 65536), "+" + str(good), "0" + str(good), "",
                       "x", "2147483648", "99999999999", "-2147483649", "1e3", " ", str(good) + "x",
                       "4294967295", "0x10", "-0", str(good + 131072), "2147483647", "-2147483648",
                       str(good).translate(FULLWIDTH_DIGITS)])


def rand_rule_fields(rng, bad_allowed):
    r = rng.random()
    if r < 0.35:
        f = {"DAY_OF_WEEK": rng.choice([0, 1, 2, 3, 4, 5, 6, 6, 7, -1, 100, -3]),
             "YEAR": -1, "MONTH": -1, "DAY": -1}
    elif r < 0.6:
        m = rng.randint(1, 12)
        f = {"YEAR": -1, "MONTH": m, "DAY": rng.randint(1, ref._days_in_month(2000, m)), "DAY_OF_WEEK": -1}
    else:
        date = datetime.date(2011, 1, 1) + datetime.timedelta(days=rng.randint(-700000, 2900000))
        f = {"YEAR": date.year, "MONTH": date.month, "DAY": date.day, "DAY_OF_WEEK": rng.choice([-1, -1, 3])}
    if bad_allowed and rng.random() < 0.4:
        f[rng.choice(["YEAR", "MONTH", "DAY"])] = rng.choice([0, 13, 32, 30, -5, 10000, 65535])
    if rng.random() < 0.1:
        f["YEAR"] = 2011  # a year without month or day makes no date
        f["MONTH"] = -1
    return f


def make_rule_section(rng, name, exotic, bad_allowed):
    f = rand_rule_fields(rng, bad_allowed)
    keys = []
    for key in ("YEAR", "MONTH", "DAY", "DAY_OF_WEEK"):
        value = f[key]
        if value == -1 and rng.random() < 0.3:
            continue  # missing reads as -1 too
        keys.append((key, rand_number(rng, value)))
    keys.append(("COMMENT", rand_text(rng, 10, exotic)))
    if rng.random() < 0.4:
        # The n-th weekday of the month: mostly beside a weekday, sometimes out of range or beside a date.
        week = rng.choice([1, 2, 3, 4, 5, 5, 0, 6, -1, 7])
        keys.append(("WEEK_OF_MONTH", rand_number(rng, week)))
    if rng.random() < 0.3:
        # The kind of day: no shipping, or short until a time, from what the program writes to hand-made odds.
        kind = rng.choice([1, 1, 2, 2, 2, 0, 3, -1])
        keys.append(("KIND", rand_number(rng, kind)))
        if kind == 2 or rng.random() < 0.2:
            keys.append(("TIME", rng.choice(["12:00", "09:05", "9:05", "23:59", "00:00", "0:00", "24:00", "12:60",
                                             "9:5", "012:00", "12:00:00", "", "x", "１２:00", " 15:30"])))
    if rng.random() < 0.08:
        # The national rule; date keys beside it mean nothing.
        keys.insert(rng.randint(0, len(keys)), ("NATIONAL", rng.choice(["1", "1", "1", "0", "2", "+1", "x"])))
    keys = [kv for kv in keys if rng.random() < 0.95]
    if rng.random() < 0.2:
        rng.shuffle(keys)
    return (name, keys)


# The page style and the server clock, as written and as a hand may have changed them.
PAGE_OPTION_VALUES = ["1", "1", "1", "0", "2", "-1", "x", "", "+1", "01"]


def make_layout(rng, exotic):
    """The page options, from the values the program writes to what a hand-edited file may hold."""
    legend = rng.choice(["", '<span class="holiday">　</span> 休業日', rand_text(rng, 12, exotic),
                         rng.choice(SCRIPT_PIECES) + rand_text(rng, 4, exotic) + rng.choice(SCRIPT_PIECES)])
    values = [("Months", rng.choice(["1", "2", "3", "12", "0", "13", "-1", "x", "", "+2", "02", "99999999999"])),
              ("WeekStart", rng.choice(["0", "1", "1", "2", "-1", "x", ""])),
              ("Legend", legend),
              ("ShowNames", rng.choice(["0", "1", "1", "2", "-1", "x", ""])),
              ("PageStyle", rng.choice(PAGE_OPTION_VALUES)),
              ("ServerClock", rng.choice(PAGE_OPTION_VALUES))]
    return [kv for kv in values if rng.random() < 0.85]


def make_rule_lists(rng, names, exotic):
    """The sections of two rule lists as both project files hold them: COUNT, then one section per rule."""
    sections = []
    bad_allowed = rng.random() < 0.15
    for name in names:
        present = rng.randint(0, 6)
        count = rng.choice([present, present, present, present + rng.randint(1, 3), max(0, present - 2),
                            present + rng.randint(0, 1) * 150])
        count_text = rng.choice([str(count)] * 8 + ["-1", "", "x", "99999999999", "+" + str(count),
                                                   " " + str(count), "0" + str(count)])
        if rng.random() < 0.01:
            count_text = "2000001"  # past the limit: the file is taken for damaged
        if rng.random() < 0.95:
            sections.append((name, [("COUNT", count_text)]))
        for i in range(present):
            index = i if rng.random() < 0.95 else rng.choice([f"0{i}", f"{i} ", f"{i + 10}"])
            sections.append(make_rule_section(rng, f"{name}_{index}", exotic, bad_allowed))
    return sections


def make_calendar(rng, exotic):
    sections = make_rule_lists(rng, ("HOLIDAY", "EXCEPTIONAL_HOLIDAY"), exotic)
    tag_ids = []
    for _, key, default, _ in ref.CALENDAR_TEXTS[:6]:
        if rng.random() < 0.9:
            value = default if rng.random() < 0.5 else rand_id(rng, exotic)
            if value == "" and rng.random() < 0.7:
                value = default
            tag_ids.append((key, value))
    sections.append(("TAG_ID", tag_ids))
    if rng.random() < 0.9:
        widths = ["160px", "", "50%", "1px}</style><img src=x onerror=f()>", "calc(100% - 2px)",
                  rand_text(rng, 6, exotic)]
        sections.append(("CSS", [("CssCalendarWidth", rng.choice(widths))]))
    texts = [(key, rng.choice([default, "", rand_text(rng, 8, exotic)]))
             for _, key, default, _ in ref.CALENDAR_TEXTS[7:] if rng.random() < 0.9]
    sections.append(("TEXT", texts))
    if rng.random() < 0.5:
        sections.append(("LAYOUT", make_layout(rng, exotic)))
    if rng.random() < 0.3:
        rng.shuffle(sections)
    if rng.random() < 0.05:  # a section named twice
        sections.append(("TAG_ID", [("TagIdYear", "second"), ("TagIdDays", "second")]))
    return sections


# ---------------------------------------------------------------------------------------------------
# CSV files
# ---------------------------------------------------------------------------------------------------

def make_csv(rng):
    bad_allowed = rng.random() < 0.2
    lines = []
    for _ in range(rng.randint(0, 12)):
        r = rng.random()
        if r < 0.08:
            lines.append(rng.choice(["", "   ", "year,month,day,weekday,comment", ",,,7", ",,,", "x"]))
            continue
        f = rand_rule_fields(rng, bad_allowed and rng.random() < 0.3)
        fields = []
        for key in ("YEAR", "MONTH", "DAY", "DAY_OF_WEEK"):
            v = f[key]
            text = rng.choice(["", "-1"]) if v == -1 else rand_number(rng, v)
            if text == " " or rng.random() < 0.05:
                text = '"' + text + '"'  # a quoted number
            fields.append(text)
        if rng.random() < 0.85:
            comment = rand_text(rng, 10, controls=False)
            if rng.random() < 0.5:
                comment = '"' + comment.replace('"', '""') + '"'
            fields.append(comment)
            if rng.random() < 0.1:
                fields += ["extra", '"more, fields"']
        sep = rng.choice([",", ",", ",", " ", ", ", "\t"])
        line = sep.join(fields)
        if rng.random() < 0.1:
            line = rng.choice([" ", "\t", ""]) + line + rng.choice([",", " ", "\t", ", "])
        lines.append(line)
    text = join_lines(rng, lines)
    data = text.encode("cp932")
    if rng.random() < 0.1:
        data = b"\xef\xbb\xbf" + data  # no mark is recognised: its bytes belong to the first line
    return data


# ---------------------------------------------------------------------------------------------------
# Running and comparing
# ---------------------------------------------------------------------------------------------------

def make_case(seed, number):
    """One case: its file name, bytes and the calls to make. Reproducible from (seed, number) alone."""
    rng = random.Random(f"{seed}/{number}")
    r = rng.random()
    if r < 0.3:
        return f"case{number}.csv", make_csv(rng), [["rules"]]
    exotic = rng.random() < 0.15
    if r < 0.65:
        ext, sections = rng.choice([".ztkprj", ".ztkprj", ".ZTKPRJ", ".ZtkPrj"]), make_countdown(rng, exotic)
    else:
        ext, sections = rng.choice([".qvl", ".QVL", ".QVL", ".Qvl"]), make_calendar(rng, exotic)
    text = join_lines(rng, render_ini(rng, sections, exotic))
    data = encode_file(rng, text, unicode_only=exotic)  # exotic characters need a Unicode file
    calls = []
    for name in ("EUC-JP", "Shift_JIS", "UTF-8"):
        if name == "EUC-JP" and rng.random() < 0.5:
            calls.append(["tag"])  # the default encoding
        else:
            calls.append(["tag", "--encoding", random_case(rng, name)])
    calls.append(["preview"])
    return f"case{number}{ext}", data, calls


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return i
    return min(len(a), len(b)) if len(a) != len(b) else None


def show_bytes(data, at, codec):
    start, end = max(0, at - 60), at + 60
    piece = data[start:end]
    return (f"      text: {piece.decode(codec, 'backslashreplace')!r}\n"
            f"      hex at {at}: {data[at:at + 16].hex(' ')}")


def output_codec(call):
    """How to show an output: the tag in its code page, everything else in UTF-8."""
    if call[0] != "tag":
        return "utf-8"
    name = call[call.index("--encoding") + 1].lower() if "--encoding" in call[:-1] else "euc-jp"
    return {"euc-jp": "euc_jp", "shift_jis": "cp932"}.get(name, "utf-8")


def compare(pelmora, program_dir, path, call, workdir, timeout=30, tally=None):
    """Runs one call on both sides; returns a list of difference descriptions (empty when they agree)."""
    argv = [call[0], path] + call[1:]
    output = None
    if "--output" in call[:-1]:
        output = call[call.index("--output") + 1]
    today = ref.japan_today()
    expected = ref.run(argv, program_dir, today)
    if tally is not None:
        outcome = ("exit 0" if expected.out_exact else "exit 0, unencodable") if expected.code == 0 else \
            f"exit {expected.code}: {expected.err.split(':')[0][:30]}"
        tally.append((os.path.splitext(path)[1].lower(), call[0], outcome))
    if output and os.path.exists(output):
        with open(output, "rb") as f:
            expected_file = f.read()
        os.remove(output)
    else:
        expected_file = None
    try:
        done = subprocess.run([pelmora] + argv, capture_output=True, timeout=timeout, cwd=workdir)
    except subprocess.TimeoutExpired:
        return [f"the tool did not finish within {timeout} s"]
    if ref.japan_today() != today:
        return []  # midnight passed: "tomorrow" moved under our feet
    problems = []
    stderr = done.stderr.decode("utf-8", "backslashreplace")
    if done.returncode != expected.code:
        problems.append(f"exit code {done.returncode}, reference {expected.code}; tool stderr: {stderr.strip()!r}; "
                        f"reference error: {expected.err.strip()!r}")
        return problems
    if expected.code != 0:
        if done.stdout:
            problems.append(f"exit {expected.code} but {len(done.stdout)} bytes on stdout")
        if expected.err_exact and stderr.rstrip("\n") != expected.err:
            problems.append(f"error text {stderr.rstrip()!r}, reference {expected.err!r}")
        if output and os.path.exists(output):
            problems.append("an output file was written on error")
        return problems
    actual = done.stdout
    if output:
        if actual:
            problems.append(f"{len(actual)} bytes on stdout although --output was given")
        if not os.path.exists(output):
            return problems + ["no output file"]
        with open(output, "rb") as f:
            actual = f.read()
        expected_bytes = expected_file if expected_file is not None else b""
    else:
        expected_bytes = expected.out
    if not expected.out_exact:
        if not actual:
            problems.append("no output for a text with an unencodable character")
        return problems
    at = first_difference(actual, expected_bytes)
    if at is not None:
        codec = output_codec(call)
        problems.append(f"outputs differ at byte {at} (tool {len(actual)} bytes, reference {len(expected_bytes)})\n"
                        f"    tool:\n{show_bytes(actual, at, codec)}\n"
                        f"    reference:\n{show_bytes(expected_bytes, at, codec)}")
    return problems


def run_case(args, number, save_dir, tally):
    name, data, calls = make_case(args.seed, number)
    workdir = tempfile.mkdtemp(prefix=f"pelmora-case{number}-")
    try:
        path = os.path.join(workdir, name)
        with open(path, "wb") as f:
            f.write(data)
        rng = random.Random(f"{args.seed}/{number}/output")
        reports = []
        for call in calls:
            if rng.random() < 0.1:
                call = call + ["--output", os.path.join(workdir, "out.html")]
            for problem in compare(args.pelmora, args.program_dir, path, call, workdir, tally=tally):
                reports.append((call, problem))
        if reports:
            saved = os.path.join(save_dir, name)
            shutil.copyfile(path, saved)
            return [(f"case {number}", " ".join(call[:1] + [saved] + call[1:]), problem) for call, problem in reports]
        return []
    finally:
        shutil.rmtree(workdir, ignore_errors=True)


# ---------------------------------------------------------------------------------------------------
# Fixed cases: calls, errors, output files, unencodable characters, NUL bytes
# ---------------------------------------------------------------------------------------------------

def fixed_cases(args, save_dir):
    """Cases that random files do not reach. Returns difference reports like run_case."""
    reports = []
    workdir = tempfile.mkdtemp(prefix="pelmora-fixed-")
    files = {
        "good.qvl": b"[TAG_ID]\r\n",
        "good.ZTKPRJ": b"[PARAMETER]\r\nPERIOD=2011/03/05 9:30:00\r\n",
        "good.csv": b",,,6,x\r\n",
        "good.txt": b"[PARAMETER]\r\n",
        "exotic.qvl": b"\xef\xbb\xbf" + "[TEXT]\r\nTextPrevMonth=€😀한ẞ\r\n[TAG_ID]\r\nTagIdYear=y€\r\n".encode("utf-8"),
        "exotic.ztkprj": b"\xff\xfe" + "[PARAMETER]\r\nID_DAY=d😀\r\nHTML_NOSCRIPT=\"a€\",b한\r\n".encode("utf-16-le"),
        "nul.csv": b"2011,1,1,,a\x00b\r\n\x00\x00,,,3\r\n,1,\x002,,x\r\n",
        "nul.qvl": b"[HOLIDAY]\r\nCOUNT=1\r\n[HOLIDAY_0]\r\nDAY_OF_WEEK=3\x00\r\nCOMMENT=a\x00b\r\n[TAG_ID]\r\nTagIdYear=y\x00z\r\n",
        "nul.ztkprj": b"[PARAMETER]\r\nHTML_BEFORE=a\x00,b\r\nID_DAY=d\x00ay\r\nPERIOD=2011/03/05\x00 9:30\r\n",
        "empty.qvl": b"",
        "mark-only.ztkprj": b"\xef\xbb\xbf",
        "bad.qvl": b"[HOLIDAY]\r\nCOUNT=1\r\n[HOLIDAY_0]\r\nYEAR=2011\r\nMONTH=2\r\nDAY=30\r\n",
        # Every page option, with names that need escaping.
        "layout.qvl": ("[HOLIDAY]\r\nCOUNT=3\r\n[HOLIDAY_0]\r\nDAY_OF_WEEK=0\r\nCOMMENT=日曜\r\n"
                       "[HOLIDAY_1]\r\nMONTH=1\r\nDAY=1\r\nCOMMENT=it's\\</script>\r\n[HOLIDAY_2]\r\nDAY_OF_WEEK=6\r\n"
                       "[EXCEPTIONAL_HOLIDAY]\r\nCOUNT=1\r\n[EXCEPTIONAL_HOLIDAY_0]\r\nYEAR=2027\r\nMONTH=1\r\n"
                       "DAY=3\r\nCOMMENT=初売り\r\n[LAYOUT]\r\nMonths=3\r\nWeekStart=1\r\n"
                       "Legend=<span class=\"holiday\">　</span> 休業日 <!-- x -->\r\nShowNames=1\r\n").encode("cp932"),
        # The n-th and last weekdays of the month in both lists, named, beside values that leave a weekly rule.
        # A daily countdown as the program writes it, with a rule of every kind and a missing section.
        "daily.ztkprj": ("[PARAMETER]\r\nPERIOD=2027/01/11 14:00:00\r\nRepeat=daily\r\n[CLOSED_DAY]\r\nCOUNT=5\r\n"
                         "[CLOSED_DAY_0]\r\nDAY_OF_WEEK=0\r\nCOMMENT=日曜\r\n[CLOSED_DAY_1]\r\nDAY_OF_WEEK=6\r\n"
                         "WEEK_OF_MONTH=2\r\n[CLOSED_DAY_2]\r\nMONTH=2\r\nDAY=11\r\n[CLOSED_DAY_3]\r\nYEAR=2027\r\n"
                         "MONTH=1\r\nDAY=13\r\n[OPEN_DAY]\r\nCOUNT=1\r\n[OPEN_DAY_0]\r\nYEAR=2027\r\nMONTH=1\r\n"
                         "DAY=23\r\n").encode("cp932"),
        "monthly.qvl": ("[HOLIDAY]\r\nCOUNT=4\r\n[HOLIDAY_0]\r\nDAY_OF_WEEK=6\r\nCOMMENT=第2土曜\r\nWEEK_OF_MONTH=2\r\n"
                        "[HOLIDAY_1]\r\nDAY_OF_WEEK=5\r\nWEEK_OF_MONTH=5\r\n[HOLIDAY_2]\r\nDAY_OF_WEEK=3\r\n"
                        "WEEK_OF_MONTH=6\r\n[HOLIDAY_3]\r\nDAY_OF_WEEK=8\r\nWEEK_OF_MONTH=1\r\n"
                        "[EXCEPTIONAL_HOLIDAY]\r\nCOUNT=1\r\n[EXCEPTIONAL_HOLIDAY_0]\r\nDAY_OF_WEEK=6\r\n"
                        "WEEK_OF_MONTH=4\r\nCOMMENT=営業\r\n[LAYOUT]\r\nShowNames=1\r\n").encode("cp932"),
        # Every kind of day and the national rule in both lists, a closed-day text and days of delivery.
        "kinds.qvl": ("[HOLIDAY]\r\nCOUNT=3\r\n[HOLIDAY_0]\r\nDAY_OF_WEEK=6\r\nCOMMENT=土曜\r\nKIND=2\r\nTIME=9:05\r\n"
                      "[HOLIDAY_1]\r\nNATIONAL=1\r\nCOMMENT=祝日\r\n[HOLIDAY_2]\r\nYEAR=2027\r\nMONTH=8\r\nDAY=13\r\n"
                      "KIND=1\r\n[EXCEPTIONAL_HOLIDAY]\r\nCOUNT=1\r\n[EXCEPTIONAL_HOLIDAY_0]\r\nNATIONAL=1\r\n"
                      "KIND=2\r\nTIME=12:00\r\n[LAYOUT]\r\nShowNames=1\r\n").encode("cp932"),
        "kinds.ztkprj": ("[PARAMETER]\r\nPERIOD=2027/01/11 14:00:00\r\nRepeat=daily\r\n"
                         "HTML_CLOSED=本日は休業日です。,\"<span class=\"\"pelmora-ship\"\"></span>\"\r\nShipDays=2\r\n"
                         "[CLOSED_DAY]\r\nCOUNT=2\r\n[CLOSED_DAY_0]\r\nDAY_OF_WEEK=6\r\nKIND=2\r\nTIME=12:00\r\n"
                         "[CLOSED_DAY_1]\r\nNATIONAL=1\r\nKIND=1\r\n[OPEN_DAY]\r\nCOUNT=0\r\n").encode("cp932"),
        # The pages for today's browsers with the server clock: two months from Monday with every kind, and a
        # daily countdown.
        "modern.qvl": ("[HOLIDAY]\r\nCOUNT=2\r\n[HOLIDAY_0]\r\nDAY_OF_WEEK=6\r\nKIND=2\r\nTIME=9:05\r\n"
                       "[HOLIDAY_1]\r\nMONTH=8\r\nDAY=13\r\nKIND=1\r\n[CSS]\r\nCssCalendarWidth=15em\r\n"
                       "[LAYOUT]\r\nMonths=2\r\nWeekStart=1\r\nPageStyle=1\r\nServerClock=1\r\n").encode("cp932"),
        "modern.ztkprj": ("[PARAMETER]\r\nPERIOD=2027/01/11 14:00:00\r\nRepeat=daily\r\nShipDays=1\r\n"
                          "PageStyle=1\r\nServerClock=1\r\n[CLOSED_DAY]\r\nCOUNT=1\r\n[CLOSED_DAY_0]\r\n"
                          "DAY_OF_WEEK=0\r\n[OPEN_DAY]\r\nCOUNT=0\r\n").encode("cp932"),
    }
    for name, data in files.items():
        with open(os.path.join(workdir, name), "wb") as f:
            f.write(data)
    p = lambda name: os.path.join(workdir, name)
    out = p("new-output.html")
    exact = [
        # Wrong calls: usage and exit 2.
        [], ["tag"], ["bogus", p("good.qvl")], ["tag", p("good.qvl"), "--encoding"],
        ["tag", p("good.qvl"), "--encoding", "latin1"], ["tag", p("good.qvl"), "--encoding", "SJIS"],
        ["tag", p("good.qvl"), "--bogus", "x"], ["tag", p("good.qvl"), "extra"],
        ["preview", p("good.qvl"), "--encoding", "UTF-8"], ["rules", p("good.csv"), "--encoding", "UTF-8"],
        ["tag", p("good.qvl"), "--output"],
        # Errors: exit 1, nothing written.
        ["tag", p("missing.qvl")], ["preview", p("missing.ztkprj")], ["tag", p("good.txt")],
        ["rules", p("missing.csv")], ["tag", p("missing.qvl"), "--output", out],
        ["tag", p("bad.qvl"), "--output", out], ["preview", p("bad.qvl"), "--output", out],
        # Empty files: every value its fallback.
        ["tag", p("empty.qvl")], ["tag", p("mark-only.ztkprj"), "--encoding", "Shift_JIS"],
        # Output files, and extensions in any letter case.
        ["tag", p("good.qvl"), "--output", out], ["tag", p("good.ZTKPRJ"), "--encoding", "utf-8", "--output", out],
        ["preview", p("good.ZTKPRJ"), "--output", out], ["rules", p("good.csv"), "--output", out],
        # Unencodable characters: exact in UTF-8, only "some output" in the Japanese code pages.
        ["tag", p("exotic.qvl")], ["tag", p("exotic.qvl"), "--encoding", "Shift_JIS"],
        ["tag", p("exotic.qvl"), "--encoding", "UTF-8"], ["preview", p("exotic.qvl")],
        ["tag", p("exotic.ztkprj")], ["tag", p("exotic.ztkprj"), "--encoding", "shift_jis"],
        ["tag", p("exotic.ztkprj"), "--encoding", "utf-8"], ["preview", p("exotic.ztkprj")],
        ["tag", p("layout.qvl")], ["tag", p("layout.qvl"), "--encoding", "UTF-8"], ["preview", p("layout.qvl")],
        ["tag", p("monthly.qvl"), "--encoding", "UTF-8"], ["preview", p("monthly.qvl")],
        ["tag", p("daily.ztkprj")], ["tag", p("daily.ztkprj"), "--encoding", "UTF-8"], ["preview", p("daily.ztkprj")],
        ["tag", p("kinds.qvl"), "--encoding", "UTF-8"], ["preview", p("kinds.qvl")],
        ["tag", p("kinds.ztkprj"), "--encoding", "UTF-8"], ["preview", p("kinds.ztkprj")],
        ["tag", p("modern.qvl")], ["tag", p("modern.qvl"), "--encoding", "UTF-8"], ["preview", p("modern.qvl")],
        ["tag", p("modern.ztkprj"), "--encoding", "Shift_JIS"], ["preview", p("modern.ztkprj")],
    ]
    for argv in exact:
        path_less = argv[:1] + argv[2:] if len(argv) >= 2 else argv
        # compare() takes the path apart from the call; wrong calls without a path go straight through.
        if len(argv) >= 2:
            problems = compare(args.pelmora, args.program_dir, argv[1], path_less, workdir)
        else:
            expected = ref.run(argv, args.program_dir)
            done = subprocess.run([args.pelmora] + argv, capture_output=True, timeout=30)
            problems = [] if done.returncode == expected.code else [
                f"exit code {done.returncode}, reference {expected.code}"]
        if os.path.exists(out):
            os.remove(out)
        reports += [("fixed case", " ".join(argv), problem) for problem in problems]
    # NUL bytes: what they do is not fixed, but the tool must end, and without a crash.
    for argv in (["rules", p("nul.csv")], ["tag", p("nul.qvl")], ["preview", p("nul.qvl")],
                 ["tag", p("nul.ztkprj")], ["preview", p("nul.ztkprj")]):
        try:
            done = subprocess.run([args.pelmora] + argv, capture_output=True, timeout=30)
            if done.returncode not in (0, 1):
                reports.append(("fixed case", " ".join(argv), f"exit code {done.returncode} on NUL bytes"))
        except subprocess.TimeoutExpired:
            reports.append(("fixed case", " ".join(argv), "the tool hangs on NUL bytes"))
    reports += program_folder_cases(args, workdir, p)
    if reports:
        for name in files:
            shutil.copyfile(p(name), os.path.join(save_dir, "fixed-" + name))
    shutil.rmtree(workdir, ignore_errors=True)
    return reports


def program_folder_cases(args, workdir, p):
    """The files beside the program: the common script for previews, the default closed days for every
    calendar project (the calendar program cannot start without them). Runs a copy of the tool in a
    folder of its own."""
    reports = []
    folder = os.path.join(workdir, "program")
    os.makedirs(os.path.join(folder, "js"))
    os.makedirs(os.path.join(folder, "data"))
    tool = os.path.join(folder, "pelmora")
    shutil.copy2(args.pelmora, tool)
    script = os.path.join(folder, "js", "pelmora.js")
    holidays = os.path.join(folder, "data", "holidays.csv")
    variants = [
        ("no common script", None, b",,,0,x\r\n"),
        ("no default closed days", b"alert(1);", None),
        ("a bad date in the default closed days", b"alert(1);", b",,,0,x\r\n2011,2,30,,y\r\n"),
        ("an empty common script, marked UTF-16", b"\xff\xfe", b""),
        ("a common script with CR, LF, a mark and no last line end", b"\xef\xbb\xbfa\rb\nc\r\n\r\nd", b""),
        ("a Windows-31J common script", "// 営業日カレンダー\n".encode("cp932"), b""),
        ("a common script with a NUL, which ends its text", b"a\r\nb\x00c\r\nd", b""),
    ]
    for what, script_bytes, holiday_bytes in variants:
        for path, data in ((script, script_bytes), (holidays, holiday_bytes)):
            if os.path.exists(path):
                os.remove(path)
            if data is not None:
                with open(path, "wb") as f:
                    f.write(data)
        for argv in (["tag", p("good.qvl")], ["preview", p("good.qvl")], ["tag", p("good.ZTKPRJ")],
                     ["preview", p("good.ZTKPRJ")], ["tag", p("daily.ztkprj")]):
            local = argparse.Namespace(pelmora=tool, program_dir=folder)
            for problem in compare(local.pelmora, local.program_dir, argv[1], argv[:1], workdir):
                reports.append(("fixed case", f"{' '.join(argv)} ({what})", problem))
    return reports


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pelmora", default=os.path.join(here, "..", "..", "build", "bin", "pelmora"))
    parser.add_argument("--count", type=int, default=2000)
    parser.add_argument("--seed", default="20110305")
    parser.add_argument("--case", type=int, help="run only this case number")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--save", help="folder for the inputs of failing cases (default: a new temp folder)")
    parser.add_argument("--show", type=int, default=25, help="differences shown in full")
    parser.add_argument("--verbose", action="store_true", help="count the outcomes the cases reached")
    args = parser.parse_args()
    args.pelmora = os.path.abspath(args.pelmora)
    args.program_dir = os.path.dirname(args.pelmora)
    save_dir = args.save or tempfile.mkdtemp(prefix="pelmora-differential-")
    os.makedirs(save_dir, exist_ok=True)

    numbers = [args.case] if args.case is not None else range(args.count)
    reports = [] if args.case is not None else fixed_cases(args, save_dir)
    tally = []  # what the reference expected of each call, to show what the cases reach
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for found in pool.map(lambda n: run_case(args, n, save_dir, tally), numbers):
            reports += found
    if args.verbose:
        for (ext, command, outcome), n in sorted(collections.Counter(tally).items()):
            print(f"{n:6d}  {ext:8s} {command:8s} {outcome}")

    cases = {r[0] for r in reports}
    for label, call, problem in reports[:args.show]:
        print(f"--- {label}: pelmora {call}\n    {problem}")
    if len(reports) > args.show:
        print(f"... and {len(reports) - args.show} more differences")
    print(f"seed {args.seed}: {len(numbers)} random cases and the fixed cases; "
          f"{len(reports)} differences in {len(cases)} cases" + (f"; inputs saved in {save_dir}" if reports else ""))
    if not reports and not args.save:
        shutil.rmtree(save_dir, ignore_errors=True)
    return 1 if reports else 0


if __name__ == "__main__":
    sys.exit(main())
