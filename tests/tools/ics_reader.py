"""`pelmora ics` read back by an independent iCalendar library and compared day by day with the model's days.

The model's days come from closed_days_dump (the rules' status of each day, not the file's runs); the file is
parsed by the `icalendar` package (Debian's python3-icalendar). Also checked on the bytes: CRLF only, no line over
75 octets, no line cut inside a UTF-8 sequence; and on the events: all-day dates with an exclusive end, one event
per run (neighbours differ), UIDs unique and the same under another SOURCE_DATE_EPOCH.
"""

import argparse
import datetime
import os
import re
import subprocess
import sys
import tempfile

try:
    import icalendar
except ImportError:
    sys.exit(f"FAIL: {sys.executable} cannot import icalendar; install python3-icalendar (scripts/setup.sh does) "
             "and configure again, so that CMake finds an interpreter with it.")

KINDS = {"closed": "休業日", "noship": "発送休み", "short": "短縮営業"}
UID = re.compile(r"^(\d{8})-(closed|noship|short)-[0-9a-f]{16}@pelmora\.kestrane\.jp$")
LONG_NAME = ("夏季休業のお知らせ：八月十日から十六日まで全店舗で休業いたします。"
             "ご不便をおかけしますが、どうぞよろしくお願いいたします。")


def rule(**keys):
    return keys


def project(sections, lists):
    """An INI project file, UTF-8 with the mark the programs save, with the rule lists as they write them."""
    lines = []
    for name, keys in sections.items():
        lines.append(f"[{name}]")
        lines += [f"{key}={value}" for key, value in keys.items()]
    for section, rules in lists.items():
        lines += [f"[{section}]", f"COUNT={len(rules)}"]
        for index, keys in enumerate(rules):
            lines.append(f"[{section}_{index}]")
            lines += [f"{key}={value}" for key, value in keys.items()]
    return "\ufeff" + "\r\n".join(lines) + "\r\n"


def dated_span(first, last, **keys):
    day = first
    rules = []
    while day <= last:
        rules.append(rule(YEAR=day.year, MONTH=day.month, DAY=day.day, **keys))
        day += datetime.timedelta(days=1)
    return rules


def calendar_project():
    d = datetime.date
    holidays = [
        rule(DAY_OF_WEEK=3, COMMENT="定休日"),
        rule(DAY_OF_WEEK=2, WEEK_OF_MONTH=2, COMMENT="棚卸,在庫;確認\\保守", KIND=1),
        rule(DAY_OF_WEEK=5, WEEK_OF_MONTH=5, COMMENT="月末", KIND=2, TIME="15:00"),
        rule(DAY_OF_WEEK=5, WEEK_OF_MONTH=4, KIND=2, TIME="16:30"),
        rule(DAY_OF_WEEK=6, COMMENT="土曜", KIND=2, TIME="17:00"),
        rule(NATIONAL=1, COMMENT="祝日"),
        rule(MONTH=2, DAY=29, COMMENT="閏日"),
    ]
    holidays += [rule(MONTH=12, DAY=day, COMMENT="年末年始") for day in (29, 30, 31)]
    holidays += [rule(MONTH=1, DAY=day, COMMENT="年末年始") for day in (1, 2, 3)]
    holidays += dated_span(d(2027, 8, 10), d(2027, 8, 16), COMMENT=LONG_NAME)
    holidays += [rule(YEAR=2027, MONTH=8, DAY=17, COMMENT=LONG_NAME, KIND=2, TIME="12:00"),
                 rule(YEAR=2027, MONTH=8, DAY=18, COMMENT=LONG_NAME, KIND=2, TIME="13:00"),
                 rule(YEAR=2027, MONTH=8, DAY=19, COMMENT=LONG_NAME, KIND=2, TIME="13:00")]
    holidays += dated_span(d(2028, 2, 27), d(2028, 3, 1), COMMENT="決算", KIND=1)
    exceptions = [
        rule(YEAR=2027, MONTH=8, DAY=12, COMMENT="臨時営業"),
        rule(YEAR=2028, MONTH=1, DAY=1),
        rule(MONTH=12, DAY=30, COMMENT="出勤"),
        rule(DAY_OF_WEEK=3, WEEK_OF_MONTH=3),
    ]
    return project({"TAG_ID": {}}, {"HOLIDAY": holidays, "EXCEPTIONAL_HOLIDAY": exceptions})


def countdown_project():
    d = datetime.date
    closed = [rule(DAY_OF_WEEK=0, COMMENT="日曜"), rule(NATIONAL=1, KIND=1),
              rule(DAY_OF_WEEK=1, WEEK_OF_MONTH=1, KIND=2, TIME="9:05", COMMENT="朝礼")]
    closed += dated_span(d(2026, 12, 28), d(2027, 1, 4), COMMENT="冬季休業")
    opened = [rule(YEAR=2027, MONTH=1, DAY=3), rule(MONTH=5, DAY=5, COMMENT="営業")]
    return project({"PARAMETER": {"PERIOD": "2027/03/05 9:30:00", "Repeat": "daily"}},
                   {"CLOSED_DAY": closed, "OPEN_DAY": opened})


def model_days(dump, path, start, months):
    done = subprocess.run([dump, path, start, str(months)], capture_output=True, check=True)
    days = {}
    for line in done.stdout.decode("utf-8").splitlines():
        date, kind, until, name = line.split("\t", 3)
        summary = KINDS[kind] + (f" {until}まで" if kind == "short" else "") + (f" {name}" if name else "")
        days[datetime.date.fromisoformat(date)] = (kind, summary)
    return days


def check_bytes(data):
    problems = []
    if data.startswith(b"\xef\xbb\xbf"):
        problems.append("a byte-order mark")
    if not data.endswith(b"\r\n") or data.count(b"\n") != data.count(b"\r\n") or data.count(b"\r") != data.count(b"\n"):
        problems.append("a line end other than CRLF")
    lines = data.split(b"\r\n")[:-1]
    for number, line in enumerate(lines, 1):
        if len(line) > 75:
            problems.append(f"line {number} has {len(line)} octets")
        try:
            line.decode("utf-8", "strict")
        except UnicodeDecodeError:
            problems.append(f"line {number} is cut inside a UTF-8 sequence: {line!r}")
    return problems, sum(1 for line in lines if line.startswith(b" "))


def check_file(pelmora, dump, path, start, months, epochs):
    """Problems found in the file of one project; returns them and the number of continuation lines."""
    problems = []
    name = os.path.splitext(os.path.basename(path))[0]
    first = datetime.date.fromisoformat(start + "-01")
    end = datetime.date(first.year + (first.month - 1 + months) // 12, (first.month - 1 + months) % 12 + 1, 1)
    expected = model_days(dump, path, start, months)
    if not expected:
        return [f"{name}: the fixture closes no day"], 0
    uid_sets = []
    folds = 0
    for epoch in epochs:
        env = dict(os.environ, SOURCE_DATE_EPOCH=str(epoch))
        done = subprocess.run([pelmora, "ics", path, "--from", start, "--months", str(months)], capture_output=True,
                              env=env)
        if done.returncode != 0:
            return [f"{name}: exit {done.returncode}: {done.stderr.decode('utf-8', 'replace')}"], 0
        byte_problems, folds = check_bytes(done.stdout)
        problems += [f"{name}: {problem}" for problem in byte_problems]
        calendar = icalendar.Calendar.from_ical(done.stdout)
        for component in calendar.walk():
            if component.errors:
                problems.append(f"{name}: the reader reports {component.errors}")
        for key, value in (("VERSION", "2.0"), ("CALSCALE", "GREGORIAN"), ("X-WR-TIMEZONE", "Asia/Tokyo"),
                           ("X-WR-CALNAME", name)):
            if str(calendar.get(key)) != value:
                problems.append(f"{name}: {key} is {calendar.get(key)!r}, not {value!r}")
        if not calendar.get("PRODID"):
            problems.append(f"{name}: no PRODID")
        stamp = datetime.datetime.fromtimestamp(epoch, datetime.timezone.utc)
        actual = {}
        uids = []
        previous = None
        for event in calendar.walk("VEVENT"):
            begin, finish = event.decoded("DTSTART"), event.decoded("DTEND")
            summary = str(event.get("SUMMARY"))
            uid = str(event.get("UID"))
            where = f"{name}: event {begin}"
            if isinstance(begin, datetime.datetime) or isinstance(finish, datetime.datetime) \
                    or event["DTSTART"].params.get("VALUE") != "DATE" or event["DTEND"].params.get("VALUE") != "DATE":
                problems.append(f"{where}: not an all-day event")
                continue
            if not finish > begin:
                problems.append(f"{where}: ends on {finish}, not after its start")
            if begin < first or finish > end:
                problems.append(f"{where}: {begin} to {finish} is outside {first} to {end}")
            if event.decoded("DTSTAMP") != stamp:
                problems.append(f"{where}: DTSTAMP {event.decoded('DTSTAMP')}, not {stamp}")
            if str(event.get("TRANSP")) != "TRANSPARENT":
                problems.append(f"{where}: TRANSP {event.get('TRANSP')!r}")
            match = UID.match(uid)
            if not match or match.group(1) != begin.strftime("%Y%m%d"):
                problems.append(f"{where}: UID {uid!r}")
            if previous is not None:
                if begin < previous[1]:
                    problems.append(f"{where}: overlaps or precedes the event before it")
                elif begin == previous[1] and summary == previous[2]:
                    problems.append(f"{where}: continues the run before it as another event")
            previous = (begin, finish, summary)
            uids.append(uid)
            day = begin
            while day < finish:
                actual[day] = summary
                if match and day in expected and expected[day][0] != match.group(2):
                    problems.append(f"{where}: UID kind {match.group(2)}, the day's is {expected[day][0]}")
                day += datetime.timedelta(days=1)
        if len(set(uids)) != len(uids):
            problems.append(f"{name}: UIDs repeat")
        uid_sets.append(uids)
        day = first
        while day < end:
            want = expected.get(day, (None, None))[1]
            if actual.get(day) != want:
                problems.append(f"{name}: {day}: the file says {actual.get(day)!r}, the model {want!r}")
            day += datetime.timedelta(days=1)
    if len(uid_sets) == 2 and uid_sets[0] != uid_sets[1]:
        problems.append(f"{name}: the UIDs change with SOURCE_DATE_EPOCH")
    return problems, folds


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--pelmora", required=True)
    parser.add_argument("--dump", required=True, help="the closed_days_dump test helper")
    args = parser.parse_args()
    print(f"icalendar {icalendar.__version__} under {sys.executable}")
    problems = []
    with tempfile.TemporaryDirectory(prefix="pelmora-ics-") as folder:
        cases = [
            # The calendar's own name crosses the fold too.
            ("営業日カレンダー本店と支店と倉庫の定休日と短縮営業と発送休みのお知らせ.qvl", calendar_project(),
             "2026-11", 36),
            ("店舗,本店;支店\\b.ztkprj", countdown_project(), "2026-12", 3),
            ("月末.qvl", calendar_project(), "2028-02", 1),
        ]
        for file_name, text, start, months in cases:
            path = os.path.join(folder, file_name)
            with open(path, "w", encoding="utf-8", newline="") as f:
                f.write(text)
            found, folds = check_file(args.pelmora, args.dump, path, start, months, (1800000000, 1900000123))
            problems += found
            if file_name.endswith(".qvl") and months == 36 and folds == 0:
                problems.append(f"{file_name}: no line was folded, so the fixture does not reach the fold")
            print(f"{file_name}: {start}, {months} months, {folds} continuation lines")
    for problem in problems[:50]:
        print(problem)
    if problems:
        print(f"FAIL: {len(problems)} problems")
        return 1
    print("OK")
    return 0


if __name__ == "__main__":
    sys.exit(main())
