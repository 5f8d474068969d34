/*
 * pelmora.js - the common script of the pages that the Pelmora tools generate.
 *
 * Zentick({period, nodeid, html[, repeat]}): a countdown; stop() ends it, the root hears "pelmora-deadline".
 *   repeat:{daily, holidays, exceptions[, shipDays]}: a cut-off on every open day from the date on; elements
 *   pelmora-cutoff, pelmora-ship and pelmora-arrival in the root get the cut-off, ship and arrival days.
 * PELMORA.Quorvel({html, holidays, exceptions, options}).run(): a business-day calendar with show(year, month)
 *   and showPresent(); elements pelmora-status and pelmora-next-open get today's status and the next open day.
 * Rules: kind 'noship' or 'short' with time:[h, m]; closed beats noship beats short, the earliest time counts,
 *   an exception opens the day; {national:true} is Japan's national holidays, 1948 to 2099.
 *
 * Plain ES5, pure ASCII (\u escapes), only the globals Zentick and PELMORA: it runs in any browser, inline or
 * loaded, whatever the page's character code. All times are Japan's (UTC+9, no daylight saving), worked on UTC
 * milliseconds, so that every visitor sees the shop's deadline and "today" whatever their own zone.
 * clock:'server': on http(s), the server's Date counts when the visitor's clock is over 30 s off.
 */
var PELMORA = (function (P) {
    'use strict';

    // For pages and designers that need to know which hooks they can rely on.
    var VERSION = '1.5.0';

    var SECOND = 1000;
    var MINUTE = 60 * SECOND;
    var DAY = 86400 * SECOND;
    var JAPAN_OFFSET = 9 * 3600 * SECOND;

    var skew = 0; // server less visitor, one per page so that its calls agree
    var replans = null;

    // Read at each use, so that a page (or a test) that sets the clock is followed at once.
    function now() {
        return Date.now() + skew;
    }

    // Asked once, on the web only: a file has no server, and the preview (its own scheme) keeps its moment.
    function serverClock(replan) {
        if (!replans) {
            replans = [];
            var sent = Date.now();
            var answer = function (date) {
                var t = Date.now();
                var offset = Date.parse(date) + (t - sent) / 2 - t;
                if (Math.abs(offset) > 30 * SECOND) {
                    skew = offset;
                    for (var i = 0; i < replans.length; i++) {
                        replans[i]();
                    }
                }
            };
            if (/^https?:$/.test(location.protocol)) {
                if (window.fetch) {
                    fetch(location.href, { method: 'HEAD', cache: 'no-store' }).then(function (r) {
                        answer(r.headers.get('Date'));
                    }, function () {});
                } else {
                    var x = new XMLHttpRequest();
                    x.open('HEAD', location.href);
                    x.setRequestHeader('Cache-Control', 'no-cache');
                    x.onload = function () { answer(x.getResponseHeader('Date')); };
                    x.send();
                }
            }
        }
        replans.push(replan);
    }

    function hasId(id) {
        return id !== undefined && id !== null && id !== '';
    }

    function byId(id) {
        return hasId(id) ? document.getElementById(String(id)) : null;
    }

    function asText(value) {
        return value === undefined || value === null ? '' : String(value);
    }

    // The generated pages call us right after the elements they need; an earlier call waits for the parsing.
    function whenParsed(ready, start) {
        if (ready() || document.readyState !== 'loading') {
            start();
        } else {
            document.addEventListener('DOMContentLoaded', start, false);
        }
    }

    var screenReaderSpan = null;

    // Hidden from sight but read by screen readers (unlike display:none); copies, so the style is parsed once.
    function makeScreenReaderText(text) {
        if (!screenReaderSpan) {
            screenReaderSpan = document.createElement('span');
            screenReaderSpan.style.cssText = 'position:absolute;width:1px;height:1px;margin:-1px;padding:0;' +
                'border:0;overflow:hidden;clip:rect(0,0,0,0);white-space:nowrap;';
            screenReaderSpan.setAttribute('lang', 'ja');
        }
        var span = screenReaderSpan.cloneNode(false);
        span.appendChild(document.createTextNode(text));
        return span;
    }

    function pad2(n) {
        return n < 10 ? '0' + n : String(n);
    }

    function shortTime(minutes) {
        return Math.floor(minutes / 60) + ':' + pad2(minutes % 60);
    }

    // Japan's days are all 24 hours long: a day is its midnight, the next one DAY later.
    function japanDayStart(t) {
        return Math.floor((t + JAPAN_OFFSET) / DAY) * DAY - JAPAN_OFFSET;
    }

    // The Japan date at t; month 1-12, dayOfWeek 0 for Sunday.
    function japanDate(t) {
        var d = new Date(t + JAPAN_OFFSET);
        return { year: d.getUTCFullYear(), month: d.getUTCMonth() + 1, day: d.getUTCDate(), dayOfWeek: d.getUTCDay() };
    }

    function japanToday() {
        return japanDate(now());
    }

    function daysInMonth(year, month) {
        return new Date(Date.UTC(year, month, 0)).getUTCDate();
    }

    function isoDate(dayStart) {
        var d = japanDate(dayStart);
        return d.year + '-' + pad2(d.month) + '-' + pad2(d.day);
    }

    // date: null removes data-date, undefined leaves it alone.
    function fillAll(scope, className, text, date, owns) {
        var nodes = scope.getElementsByClassName(className);
        for (var i = 0; i < nodes.length; i++) {
            var node = nodes[i];
            if (owns && !owns(node)) {
                continue;
            }
            if (node.textContent !== text) {
                node.textContent = text;
            }
            if (date) {
                node.setAttribute('data-date', date);
            } else if (date === null) {
                node.removeAttribute('data-date');
            }
        }
    }

    // Today and tomorrow in words when relative, else "1/13 (Wed)" in Japanese; empty for no day (null).
    function fillDate(scope, className, dayStart, today, relative, owns) {
        var d = dayStart === null ? null : japanDate(dayStart);
        var text = !d ? '' : relative && dayStart === today ? '\u672c\u65e5' :
            relative && dayStart === today + DAY ? '\u660e\u65e5' : d.month + '\u6708' + d.day + '\u65e5(' +
            '\u65e5\u6708\u706b\u6c34\u6728\u91d1\u571f'.charAt(d.dayOfWeek) + ')';
        fillAll(scope, className, text, d ? isoDate(dayStart) : null, owns);
    }

    // ---- Closed-day rules, for the calendar and the daily countdown alike ----

    // -1 (and anything missing) means "not used", as the rule editor writes it.
    function num(v) {
        if (typeof v === 'number') {
            return v === -1 || v - v !== 0 ? null : v;
        }
        return v === undefined || v === null || v === '' ? null : num(Number(v));
    }

    function isWhole(v, low, high) {
        return v !== null && v >= low && v <= high && v % 1 === 0;
    }

    var OPEN = 0;
    var SHORT = 1; // open until an earlier cut-off
    var NOSHIP = 2; // orders taken, nothing ships
    var CLOSED = 3;

    // Keys after those of every year's dates (month * 100 + day).
    var WEEKLY = 1300;
    var NTH = 1310;
    var NATIONAL = 1400;

    // So that a day costs what matches it. Rules of the same days share a slot in flat arrays (no object per rule):
    // rank (date or national 4, yearly 3, n-th 2, weekly 1), level, earliest time, per level first name and place.
    // A short rule without a usable time closes, as the programs read it; unreal dates must not take another key.
    function RuleIndex(rules, ignoreKinds) {
        this.source = rules;
        this.dated = {};
        this.keys = {};
        this.ranks = [];
        this.levels = [];
        this.times = [];
        this.names = [];
        this.orders = [];
        this.hits = [];
        this.level = OPEN; // what the last match found
        this.time = Infinity;
        this.name = '';
        var count = rules && typeof rules.length === 'number' ? rules.length : 0;
        // A list may carry holes (an empty literal between commas).
        for (var i = 0; i < count; i++) {
            var rule = rules[i];
            if (!rule || typeof rule !== 'object') {
                continue;
            }
            var level = CLOSED;
            var time = 0;
            var kind = ignoreKinds ? null : rule.kind;
            if (kind === 'noship') {
                level = NOSHIP;
            } else if (kind === 'short') {
                var t = rule.time;
                var h = t && typeof t === 'object' ? num(t[0]) : null;
                var m = h !== null ? num(t[1]) : null;
                if (isWhole(h, 0, 23) && isWhole(m, 0, 59)) {
                    level = SHORT;
                    time = h * 60 + m;
                }
            }
            var name = rule.name;
            name = typeof name === 'string' ? name : asText(name);
            if (rule.national === true) {
                // Named by the holiday itself.
                this.add(this.keys, NATIONAL, 4, level, time, '*', i);
                continue;
            }
            var month = num(rule.month);
            var day = month === null ? null : num(rule.day);
            if (day !== null) {
                var year = num(rule.year);
                if (isWhole(month, 1, 12) && isWhole(day, 1, 31) && (year === null || year % 1 === 0)) {
                    if (year === null) {
                        this.add(this.keys, month * 100 + day, 3, level, time, name, i);
                    } else {
                        this.add(this.dated, dayKey(year, month, day), 4, level, time, name, i);
                    }
                }
                continue;
            }
            var w = num(rule.dayOfWeek);
            if (isWhole(w, 0, 6)) {
                // n-th weekday of the month, 5 the last.
                var n = num(rule.week);
                if (isWhole(n, 1, 5)) {
                    this.add(this.keys, NTH + w * 10 + n, 2, level, time, name, i);
                } else {
                    this.add(this.keys, WEEKLY + w, 1, level, time, name, i);
                }
            }
        }
        this.used = this.levels.length > 0;
    }

    RuleIndex.prototype.add = function (keys, key, rank, level, time, name, order) {
        var slot = keys[key];
        if (slot === undefined) {
            slot = keys[key] = this.levels.length;
            this.ranks.push(rank);
            this.levels.push(level);
            this.times.push(level === SHORT ? time : Infinity);
        } else {
            if (level > this.levels[slot]) {
                this.levels[slot] = level;
            }
            if (level === SHORT && time < this.times[slot]) {
                this.times[slot] = time;
            }
        }
        var place = slot * 4 + level;
        if (name !== '' && this.orders[place] === undefined) {
            this.names[place] = name;
            this.orders[place] = order;
        }
    };

    // Into level, time and name: the name is the winning kind's, of equal rank the one listed first.
    RuleIndex.prototype.match = function (year, month, day, dayOfWeek) {
        this.level = OPEN;
        this.time = Infinity;
        this.name = '';
        if (!this.used) {
            return this;
        }
        var keys = this.keys;
        var hits = this.hits;
        var national = keys[NATIONAL];
        var holiday = national !== undefined ? nationalHoliday(year, month, day) : '';
        hits[0] = this.dated[dayKey(year, month, day)];
        hits[1] = keys[month * 100 + day];
        hits[2] = keys[WEEKLY + dayOfWeek];
        hits[3] = day <= 28 ? keys[NTH + dayOfWeek * 10 + Math.floor((day - 1) / 7) + 1] : undefined;
        hits[4] = day > 21 && day + 7 > daysInMonth(year, month) ? keys[NTH + dayOfWeek * 10 + 5] : undefined;
        hits[5] = holiday !== '' ? national : undefined;
        var i;
        var slot;
        for (i = 0; i < 6; i++) {
            slot = hits[i];
            if (slot !== undefined) {
                if (this.levels[slot] > this.level) {
                    this.level = this.levels[slot];
                }
                if (this.times[slot] < this.time) {
                    this.time = this.times[slot];
                }
            }
        }
        var rank = 0;
        var order = Infinity;
        for (i = 0; i < 6 && this.level !== OPEN; i++) {
            slot = hits[i];
            var place = slot === undefined ? undefined : this.orders[slot * 4 + this.level];
            if (place !== undefined && (this.ranks[slot] > rank || (this.ranks[slot] === rank && place < order))) {
                rank = this.ranks[slot];
                order = place;
                this.name = i === 5 ? holiday : this.names[slot * 4 + this.level];
            }
        }
        return this;
    };

    function dayState(holidays, exceptions, year, month, day, dayOfWeek) {
        var closing = holidays.match(year, month, day, dayOfWeek);
        var opening = closing.level === OPEN ? closing : exceptions.match(year, month, day, dayOfWeek);
        if (opening.level !== OPEN) {
            return { level: OPEN, time: 0, name: opening.name, opened: true };
        }
        return { level: closing.level, time: closing.time, name: closing.name, opened: false };
    }

    var nationalYears = {}; // year -> day number -> name

    function dayNumber(year, month, day) {
        return Math.floor(Date.UTC(year, month - 1, day) / DAY);
    }

    // In millionths, so that no binary fraction can move a day.
    function equinoxDay(year, baseBefore1980, baseFrom1980) {
        var n = year - 1980;
        return Math.floor(((year < 1980 ? baseBefore1980 : baseFrom1980) + 242194 * n) / 1000000) -
            Math.floor(n / 4);
    }

    var NATIONAL_NAMES = ('\u5143\u65e5|\u6210\u4eba\u306e\u65e5|\u5efa\u56fd\u8a18\u5ff5\u306e\u65e5|' +
        '\u5929\u7687\u8a95\u751f\u65e5|\u6625\u5206\u306e\u65e5|\u307f\u3069\u308a\u306e\u65e5|' +
        '\u662d\u548c\u306e\u65e5|\u61b2\u6cd5\u8a18\u5ff5\u65e5|\u3053\u3069\u3082\u306e\u65e5|' +
        '\u6d77\u306e\u65e5|\u5c71\u306e\u65e5|\u4f53\u80b2\u306e\u65e5|\u30b9\u30dd\u30fc\u30c4\u306e\u65e5|' +
        '\u656c\u8001\u306e\u65e5|\u79cb\u5206\u306e\u65e5|\u6587\u5316\u306e\u65e5|' +
        '\u52e4\u52b4\u611f\u8b1d\u306e\u65e5|' +
        '\u7687\u592a\u5b50\u660e\u4ec1\u89aa\u738b\u306e\u7d50\u5a5a\u306e\u5100|' +
        '\u662d\u548c\u5929\u7687\u306e\u5927\u55aa\u306e\u793c|\u5373\u4f4d\u793c\u6b63\u6bbf\u306e\u5100|' +
        '\u7687\u592a\u5b50\u5fb3\u4ec1\u89aa\u738b\u306e\u7d50\u5a5a\u306e\u5100|' +
        '\u5929\u7687\u306e\u5373\u4f4d\u306e\u65e5|' +
        '\u5373\u4f4d\u793c\u6b63\u6bbf\u306e\u5100\u306e\u884c\u308f\u308c\u308b\u65e5|' +
        '\u632f\u66ff\u4f11\u65e5|\u56fd\u6c11\u306e\u4f11\u65e5').split('|');

    // Month, day (-n: n-th Monday, 0: equinox), name, first and last year (0: none).
    var LAW = [
        1, 1, 0, 0, 0, 1, 15, 1, 0, 1999, 1, -2, 1, 2000, 0, 2, 11, 2, 1967, 0, 2, 23, 3, 2020, 0,
        3, 0, 4, 0, 0, 4, 29, 3, 0, 1988, 4, 29, 5, 1989, 2006, 4, 29, 6, 2007, 0,
        5, 3, 7, 0, 0, 5, 4, 5, 2007, 0, 5, 5, 8, 0, 0,
        7, 20, 9, 1996, 2002, 7, -3, 9, 2003, 2019, 7, -3, 9, 2022, 0, 8, 11, 10, 2016, 2019, 8, 11, 10, 2022, 0,
        7, 23, 9, 2020, 2020, 7, 24, 12, 2020, 2020, 8, 10, 10, 2020, 2020,
        7, 22, 9, 2021, 2021, 7, 23, 12, 2021, 2021, 8, 8, 10, 2021, 2021,
        9, 15, 13, 1966, 2002, 9, -3, 13, 2003, 0, 9, 0, 14, 0, 0,
        10, 10, 11, 1966, 1999, 10, -2, 11, 2000, 2019, 10, -2, 12, 2022, 0,
        11, 3, 15, 0, 0, 11, 23, 16, 0, 0, 12, 23, 3, 1989, 2018,
        4, 10, 17, 1959, 1959, 2, 24, 18, 1989, 1989, 11, 12, 19, 1990, 1990, 6, 9, 20, 1993, 1993,
        5, 1, 21, 2019, 2019, 10, 22, 22, 2019, 2019
    ];

    // Once a year for the page: the law from 20 July 1948, substitutes from 1973, citizens' holidays from 1985.
    function nationalYear(year) {
        if (!isWhole(year, 1948, 2099) || nationalYears[year]) {
            return nationalYears[year] || null;
        }
        var named = {};
        var names = {};
        var days = [];
        var i;
        var n;
        for (i = 0; i < LAW.length; i += 5) {
            var month = LAW[i];
            var day = LAW[i + 1];
            if (year >= LAW[i + 3] && (!LAW[i + 4] || year <= LAW[i + 4])) {
                if (day < 0) {
                    day = 1 + (8 - new Date(Date.UTC(year, month - 1, 1)).getUTCDay()) % 7 - 7 * (day + 1);
                } else if (day === 0) {
                    day = month === 3 ? equinoxDay(year, 20835700, 20843100) : equinoxDay(year, 23258800, 23248800);
                }
                n = dayNumber(year, month, day);
                if (n >= dayNumber(1948, 7, 20)) {
                    names[n] = named[n] = NATIONAL_NAMES[LAW[i + 2]];
                    days.push(n);
                }
            }
        }
        for (i = 0; i < days.length; i++) {
            n = days[i] + 1;
            if ((days[i] + 4) % 7 === 0 && days[i] >= dayNumber(1973, 4, 12)) { // a Sunday (day 0 was a Thursday)
                while (year >= 2007 && named[n]) {
                    n++;
                }
                names[n] = names[n] || NATIONAL_NAMES[23];
            }
        }
        for (i = 0; i < days.length; i++) {
            n = days[i] + 1;
            if (n >= dayNumber(1985, 12, 27) && named[n + 1] && !names[n] && (year >= 2007 || (n + 4) % 7)) {
                names[n] = NATIONAL_NAMES[24];
            }
        }
        return (nationalYears[year] = names);
    }

    function nationalHoliday(year, month, day) {
        var holidays = nationalYear(year);
        return (holidays && holidays[dayNumber(year, month, day)]) || '';
    }

    // ---- Countdown ----

    // Largest unit first: a unit the page does not show leaves its time to the next smaller one it does show.
    var UNITS = [
        { key: 'day', size: 86400, digits: 1 },
        { key: 'hour', size: 3600, digits: 2 },
        { key: 'min', size: 60, digits: 2 },
        { key: 'sec', size: 1, digits: 2 }
    ];

    // [year, month 1-12, day, hour, minute] in Japan time -> UTC milliseconds (NaN when unusable).
    function japanDeadline(period) {
        if (!period || typeof period.length !== 'number' || period.length < 3) {
            return NaN;
        }
        var part = [];
        for (var i = 0; i < 5; i++) {
            var n = i < period.length ? Number(period[i]) : 0;
            if (!isFinite(n)) {
                return NaN;
            }
            part.push(Math.floor(n));
        }
        return Date.UTC(part[0], part[1] - 1, part[2], part[3], part[4], 0, 0) - JAPAN_OFFSET;
    }

    // The repeat option, when it asks for the daily cut-off; anything else counts to the deadline once.
    function dailyRepeat(repeat) {
        return repeat && typeof repeat === 'object' && repeat.daily === true ? repeat : null;
    }

    // Minute steps only, so a screen reader that reads the page meets text that stays put.
    function summaryFor(secondsLeft) {
        var minutes = Math.floor(secondsLeft / 60);
        var d = Math.floor(minutes / 1440);
        var h = Math.floor((minutes % 1440) / 60);
        var m = minutes % 60;
        return minutes < 1 ? '\u6b8b\u308a1\u5206\u672a\u6e80' :
            '\u6b8b\u308a' + (d ? d + '\u65e5' : '') + (h ? h + '\u6642\u9593' : '') + (m ? m + '\u5206' : '');
    }

    // stop() ends the counting where it stands; deadline is the moment counted to in epoch milliseconds (with
    // repeat the cut-off counted to now, NaN when none comes within a year).
    function Zentick(options) {
        // Pages call Zentick({...}) without new.
        if (!(this instanceof Zentick)) {
            return new Zentick(options);
        }
        var o = options || {};
        this.html = o.html || {};
        this.nodeid = o.nodeid || {};
        this.timetext = this.html.timetext || [];
        // Apart from deadline, which the page reads.
        this.end = japanDeadline(o.period);
        this.deadline = this.end;
        this.repeat = dailyRepeat(o.repeat);
        this.plan = null; // with repeat: what holds from plan.from until plan.until
        this.root = null;
        this.summary = null;
        this.summaryText = '';
        this.showing = ''; // '', 'before', 'after' or 'closed'
        this.rules = null; // with repeat: the closed days and exceptions indexed
        this.shown = {}; // unit key -> { node, html }, so that unchanged digits (images) are not rewritten
        this.timer = null;
        this.stopped = false;
        // Bound once: a listener is removed by the same function, and a page may pass stop on as it is.
        this.tick = this.tick.bind(this);
        this.onShown = this.onShown.bind(this);
        this.stop = this.stop.bind(this);
        if (isNaN(this.end)) {
            return; // Nothing sensible to count down to: leave the no-script HTML as it is.
        }
        var self = this;
        whenParsed(function () { return byId(self.html.root) !== null; }, function () {
            self.start();
            if (o.clock === 'server') {
                serverClock(function () {
                    // Ended early by a clock that runs fast: count again to the real deadline.
                    if (self.showing === 'after' && !self.repeat && !self.stopped && self.end > now()) {
                        self.showing = '';
                        self.listen();
                    }
                    self.tick();
                });
            }
        });
    }

    Zentick.prototype.start = function () {
        if (this.stopped) {
            return;
        }
        var root = byId(this.html.root);
        this.root = root;
        if (root) {
            // A timer region that assistive technology does not read out at every change.
            root.setAttribute('role', 'timer');
            root.setAttribute('aria-live', 'off');
            root.setAttribute('aria-atomic', 'true');
        }
        this.tick();
        if (this.showing === 'after' && !this.repeat) {
            return;
        }
        this.listen();
    };

    Zentick.prototype.listen = function () {
        document.addEventListener('visibilitychange', this.onShown, false);
        window.addEventListener('pageshow', this.onShown, false);
        if (document.readyState === 'loading') {
            // Unit elements placed later in the page get their numbers as soon as they exist.
            document.addEventListener('DOMContentLoaded', this.tick, false);
        }
    };

    Zentick.prototype.unlisten = function () {
        document.removeEventListener('visibilitychange', this.onShown, false);
        window.removeEventListener('pageshow', this.onShown, false);
        document.removeEventListener('DOMContentLoaded', this.tick, false);
    };

    Zentick.prototype.onShown = function () {
        if (!document.hidden) {
            this.tick();
        }
    };

    Zentick.prototype.stop = function () {
        this.stopped = true;
        this.clearTimer();
        this.unlisten();
    };

    Zentick.prototype.clearTimer = function () {
        if (this.timer !== null) {
            clearTimeout(this.timer);
            this.timer = null;
        }
    };

    // Each step reads the clock afresh, so a tab that slept or a late timer never drifts.
    Zentick.prototype.tick = function () {
        this.clearTimer();
        if (this.stopped) {
            return;
        }
        if (this.repeat) {
            this.tickDaily();
        } else {
            this.tickOnce();
        }
    };

    Zentick.prototype.tickOnce = function () {
        if (this.showing === 'after') {
            return;
        }
        var left = this.end - now();
        if (left <= 0) {
            this.finish();
            return;
        }
        if (this.showing !== 'before') {
            this.showHtml('before');
        }
        this.count(left, true);
    };

    Zentick.prototype.tickDaily = function () {
        var t = now();
        var plan = this.plan;
        if (!plan || t < plan.from || t >= plan.until) {
            this.replan(t);
        }
        if (isNaN(this.plan.target)) {
            return; // no open day within a year: the after-HTML stands still
        }
        this.count(this.plan.target - t, this.showing === 'before');
    };

    // Whole seconds rounded up: the display never reads all zeros before the moment is reached.
    Zentick.prototype.count = function (left, withSummary) {
        var secondsLeft = Math.ceil(left / SECOND);
        this.showUnits(secondsLeft);
        if (withSummary) {
            this.updateSummary(secondsLeft);
        }
        // Wake just after the shown second runs out rather than on a fixed interval.
        var untilNext = left - (secondsLeft - 1) * SECOND;
        this.timer = setTimeout(this.tick, Math.max(1, Math.min(SECOND, untilNext)) + 15);
    };

    Zentick.prototype.finish = function () {
        this.showHtml('after');
        this.removeSummary();
        this.unlisten();
        this.announce({ deadline: this.end });
    };

    // A cut-off reached, a midnight, or the page opened; announced once a cut-off has passed or at opening.
    Zentick.prototype.replan = function (t) {
        var last = this.plan;
        var plan = this.planAt(t);
        this.plan = plan;
        this.deadline = plan.target;
        var passed = last !== null && last.target <= t;
        if (plan.showing !== this.showing) {
            this.showHtml(plan.showing);
        }
        this.fillDaily(t);
        if (this.showing !== 'before' && (last === null || passed || last.showing === 'before')) {
            this.removeSummary();
            this.announce({ deadline: passed ? last.target : null, next: isNaN(plan.target) ? null : plan.target });
        }
    };

    // What holds at t and until when (a cut-off or a midnight). A year and a day without a cut-off: no target.
    Zentick.prototype.planAt = function (t) {
        var firstDay = japanDayStart(this.end);
        var today = japanDayStart(t);
        var tomorrow = today + DAY;
        var day = Math.max(today, firstDay);
        var rest = hasId(this.html.closed) && this.cutoffOf(today) === null ? 'closed' : 'after';
        for (var i = 0; i <= 366; i++, day += DAY) {
            var cutoff = this.cutoffOf(day);
            if (cutoff !== null && cutoff > t) {
                return day === today ? { showing: 'before', target: cutoff, from: today, until: cutoff } :
                    { showing: rest, target: cutoff, from: t, until: Math.min(day, tomorrow) };
            }
        }
        return { showing: rest, target: NaN, from: t, until: Infinity };
    };

    // null on a closed or noship day.
    Zentick.prototype.cutoffOf = function (dayStart) {
        var rules = this.rules || (this.rules = [new RuleIndex(this.repeat.holidays, false),
            new RuleIndex(this.repeat.exceptions, true)]);
        var d = japanDate(dayStart);
        var state = dayState(rules[0], rules[1], d.year, d.month, d.day, d.dayOfWeek);
        if (state.level >= NOSHIP) {
            return null;
        }
        return dayStart + (state.level === SHORT ? state.time * MINUTE : this.end - japanDayStart(this.end));
    };

    Zentick.prototype.fillDaily = function (t) {
        var root = this.root;
        if (!root) {
            return;
        }
        var target = this.plan.target;
        var ship = isNaN(target) ? null : japanDayStart(target);
        var minutes = (target - ship) / MINUTE;
        var shipDays = Number(this.repeat.shipDays);
        fillAll(root, 'pelmora-cutoff', ship === null ? '' : Math.floor(minutes / 60) + '\u6642' +
            (minutes % 60 ? minutes % 60 + '\u5206' : ''));
        fillDate(root, 'pelmora-ship', ship, japanDayStart(t), true);
        fillDate(root, 'pelmora-arrival', ship !== null && isWhole(shipDays, 1, 14) ? ship + shipDays * DAY : null,
            japanDayStart(t), true);
    };

    // which: 'before', 'after' or 'closed'.
    Zentick.prototype.showHtml = function (which) {
        this.showing = which;
        if (this.root) {
            this.root.innerHTML = asText(this.html[which]);
        }
    };

    Zentick.prototype.showUnits = function (secondsLeft) {
        var rest = secondsLeft;
        for (var i = 0; i < UNITS.length; i++) {
            var unit = UNITS[i];
            if (hasId(this.nodeid[unit.key])) {
                var value = Math.floor(rest / unit.size);
                rest -= value * unit.size;
                this.showUnit(unit.key, unit.digits === 2 ? pad2(value) : String(value));
            }
        }
    };

    Zentick.prototype.showUnit = function (key, text) {
        var node = byId(this.nodeid[key]);
        if (!node) {
            return;
        }
        var digits = this.digitsHtml(text);
        var last = this.shown[key];
        if (!last || last.node !== node || last.html !== digits) {
            node.innerHTML = digits;
            this.shown[key] = { node: node, html: digits };
        }
    };

    // Each digit as the page's text (or image tag) for it.
    Zentick.prototype.digitsHtml = function (text) {
        var out = '';
        for (var i = 0; i < text.length; i++) {
            var entry = this.timetext[text.charCodeAt(i) - 48];
            out += entry === undefined || entry === null ? text.charAt(i) : String(entry);
        }
        return out;
    };

    Zentick.prototype.updateSummary = function (secondsLeft) {
        var root = this.root;
        if (!root || !root.parentNode) {
            return;
        }
        var text = summaryFor(secondsLeft);
        if (!this.summary) {
            this.summary = makeScreenReaderText(text);
            root.parentNode.insertBefore(this.summary, root.nextSibling);
        } else if (text !== this.summaryText) {
            this.summary.firstChild.nodeValue = text;
        }
        this.summaryText = text;
    };

    Zentick.prototype.removeSummary = function () {
        if (this.summary && this.summary.parentNode) {
            this.summary.parentNode.removeChild(this.summary);
        }
        this.summary = null;
    };

    // Also when the page is opened after the deadline; once the call has returned, so that listeners added next
    // to it hear it.
    Zentick.prototype.announce = function (detail) {
        var target = this.root;
        if (!target) {
            return;
        }
        setTimeout(function () {
            var event;
            try {
                event = new CustomEvent('pelmora-deadline', { bubbles: true, detail: detail });
            } catch (e) {
                event = document.createEvent('CustomEvent');
                event.initCustomEvent('pelmora-deadline', true, false, detail);
            }
            target.dispatchEvent(event);
        }, 0);
    };

    // ---- Calendar ----

    var TEXT_CLOSED = '\u4f11\u696d\u65e5';
    var TEXT_OPEN = '\u55b6\u696d\u65e5';
    var TEXT_NOSHIP = '\u767a\u9001\u4f11\u307f';
    var TEXT_PREV = '\u524d\u6708\u3092\u8868\u793a';
    var TEXT_NEXT = '\u7fcc\u6708\u3092\u8868\u793a';
    var TEXT_PRESENT = '\u4eca\u6708\u3092\u8868\u793a';

    function setText(node, text) {
        if (node) {
            node.textContent = text;
        }
    }

    function isNativeControl(node) {
        var tag = node.tagName ? node.tagName.toUpperCase() : '';
        return tag === 'BUTTON' || tag === 'INPUT' || (tag === 'A' && node.hasAttribute('href'));
    }

    function dayKey(year, month, day) {
        return (year * 100 + month) * 100 + day;
    }

    function hasClass(node, name) {
        return (' ' + node.className + ' ').indexOf(' ' + name + ' ') >= 0;
    }

    function enclosing(node, tagName) {
        while (node && node.nodeType === 1) {
            if (node.tagName.toUpperCase() === tagName) {
                return node;
            }
            node = node.parentNode;
        }
        return null;
    }

    // An ID of the page's own is never taken over: "days-2", else "days-2-2" and so on.
    function uniqueId(base) {
        var id = base;
        for (var n = 2; document.getElementById(id); n++) {
            id = base + '-' + n;
        }
        return id;
    }

    function Quorvel(options) {
        // Pages call PELMORA.Quorvel({...}) without new.
        if (!(this instanceof Quorvel)) {
            return new Quorvel(options);
        }
        var o = options || {};
        var layout = o.options || {};
        var months = Math.floor(Number(layout.months));
        this.html = o.html || {};
        this.holidays = o.holidays || [];
        this.exceptions = o.exceptions || [];
        this.months = isFinite(months) ? Math.min(Math.max(months, 1), 12) : 1;
        this.weekStart = Number(layout.weekStart) === 1 ? 1 : 0;
        this.legend = asText(layout.legend);
        this.names = layout.names === true;
        this.year = 0;
        this.month = 0;
        this.started = false;
        this.views = null; // per month shown: its year, month and days elements
        this.rules = null; // the closed days and exceptions indexed
        this.today = NaN; // the Japan day the status elements were filled for
        this.timer = null;
        this.clock = o.clock === 'server';
    }

    Quorvel.prototype.stateOf = function (year, month, day, dayOfWeek) {
        var rules = this.rules;
        // Again only when the page hands the calendar other lists.
        if (!rules || rules[0].source !== this.holidays || rules[1].source !== this.exceptions) {
            rules = this.rules = [new RuleIndex(this.holidays, false), new RuleIndex(this.exceptions, true)];
        }
        return dayState(rules[0], rules[1], year, month, day, dayOfWeek);
    };

    Quorvel.prototype.stateAt = function (dayStart) {
        var d = japanDate(dayStart);
        return this.stateOf(d.year, d.month, d.day, d.dayOfWeek);
    };

    Quorvel.prototype.isClosed = function (year, month, day, dayOfWeek) {
        return this.stateOf(year, month, day, dayOfWeek).level !== OPEN;
    };

    // Once the first month's table exists: the further months as copies of it, and the legend under them all.
    Quorvel.prototype.prepare = function () {
        var days = byId(this.html.days);
        if (this.views || !days) {
            return;
        }
        var html = this.html;
        this.views = [{ year: byId(html.year), month: byId(html.month), days: days }];
        var table = enclosing(days, 'TABLE');
        var last = table;
        for (var i = 2; table && i <= this.months; i++) {
            var copy = table.cloneNode(true);
            // One navigation moves every month: the copies keep their captions only.
            var links = [html.prevmonth, html.presentmonth, html.nextmonth];
            var nodes = copy.getElementsByTagName('*');
            var found = {};
            for (var j = nodes.length - 1; j >= 0; j--) {
                var node = nodes[j];
                for (var k = 0; k < links.length; k++) {
                    if (hasId(links[k]) && node.id === String(links[k]) && node.parentNode) {
                        node.parentNode.removeChild(node);
                        node = null;
                        break;
                    }
                }
                if (node && node.id) {
                    var original = node.id;
                    node.id = uniqueId(original + '-' + i);
                    found[original] = node;
                }
            }
            var view = { year: null, month: null, days: null };
            view.year = hasId(html.year) ? found[String(html.year)] || null : null;
            view.month = hasId(html.month) ? found[String(html.month)] || null : null;
            view.days = found[String(html.days)] || null;
            last.parentNode.insertBefore(copy, last.nextSibling);
            last = copy;
            this.views.push(view);
        }
        if (this.legend !== '' && last && last.parentNode) {
            var group = last.parentNode;
            var anchor = group.nodeType === 1 && hasClass(group, 'pelmora-quorvel-months') ? group : last;
            var legend = document.createElement('div');
            legend.className = 'pelmora-quorvel calendar-legend';
            legend.innerHTML = this.legend;
            legend.pelmoraCalendar = this; // its status elements speak for this calendar
            anchor.parentNode.insertBefore(legend, anchor.nextSibling);
        }
    };

    Quorvel.prototype.renderMonth = function (view, year, month, today) {
        setText(view.year, String(year));
        setText(view.month, String(month));
        var body = view.days;
        if (!body) {
            return;
        }
        while (body.firstChild) {
            body.removeChild(body.firstChild);
        }
        var todayKey = dayKey(today.year, today.month, today.day);
        var firstColumn = (new Date(Date.UTC(year, month - 1, 1)).getUTCDay() - this.weekStart + 7) % 7;
        var length = daysInMonth(year, month);
        var weeks = Math.ceil((firstColumn + length) / 7);
        for (var w = 0; w < weeks; w++) {
            var row = document.createElement('tr');
            for (var column = 0; column < 7; column++) {
                var cell = document.createElement('td');
                var day = w * 7 + column - firstColumn + 1;
                if (day >= 1 && day <= length) {
                    this.fillDay(cell, year, month, day, (column + this.weekStart) % 7, todayKey);
                }
                row.appendChild(cell);
            }
            body.appendChild(row);
        }
    };

    Quorvel.prototype.fillDay = function (cell, year, month, day, dow, todayKey) {
        var classes = [];
        var key = dayKey(year, month, day);
        var state = this.stateOf(year, month, day, dow);
        var named = this.names && state.name !== '';
        cell.appendChild(document.createTextNode(String(day)));
        if (dow === 0) {
            classes.push('sun');
        } else if (dow === 6) {
            classes.push('sat');
        }
        if (key < todayKey) {
            classes.push('past');
        }
        if (state.opened) {
            classes.push('open');
            if (named) {
                cell.setAttribute('title', state.name);
            }
        } else if (state.level === SHORT) {
            // The time is said with or without names.
            var until = shortTime(state.time) + '\u307e\u3067';
            var text = named ? state.name + '\uff08' + until + '\uff09' : until;
            classes.push('short');
            cell.setAttribute('title', text);
            cell.appendChild(makeScreenReaderText(text));
        } else if (state.level !== OPEN) {
            var word = state.level === NOSHIP ? TEXT_NOSHIP : TEXT_CLOSED;
            classes.push(state.level === NOSHIP ? 'noship' : 'holiday');
            if (named) {
                cell.setAttribute('title', state.name);
            }
            // Said in words too, not by colour alone.
            cell.appendChild(makeScreenReaderText(named ? word + '\uff08' + state.name + '\uff09' : word));
        }
        if (key === todayKey) {
            classes.push('today');
            cell.setAttribute('aria-current', 'date');
        }
        if (classes.length) {
            cell.className = classes.join(' ');
        }
    };

    Quorvel.prototype.render = function () {
        this.prepare();
        var today = japanToday();
        var views = this.views || [{ year: byId(this.html.year), month: byId(this.html.month),
            days: byId(this.html.days) }];
        for (var i = 0; i < views.length; i++) {
            var index = this.year * 12 + this.month - 1 + i;
            var year = Math.floor(index / 12);
            this.renderMonth(views[i], year, index - year * 12 + 1, today);
        }
    };

    // The first month shown; the others follow it. Month 0 is December of the year before, 13 January after.
    Quorvel.prototype.show = function (year, month) {
        var index = Math.floor(Number(year)) * 12 + (Math.floor(Number(month)) - 1);
        if (!isFinite(index)) {
            return this;
        }
        this.year = Math.floor(index / 12);
        this.month = index - this.year * 12 + 1;
        this.render();
        return this;
    };

    Quorvel.prototype.showPresent = function () {
        var today = japanToday();
        return this.show(today.year, today.month);
    };

    Quorvel.prototype.bindLink = function (id, label, action) {
        var node = byId(id);
        if (!node) {
            return;
        }
        var self = this;
        function activate(event) {
            if (event && event.preventDefault) {
                event.preventDefault();
            }
            action.call(self);
        }
        if (!isNativeControl(node)) {
            // Buttons and links are reachable and pressed by keyboard already; a span needs the same.
            if (!node.hasAttribute('tabindex')) {
                node.setAttribute('tabindex', '0');
            }
            if (!node.hasAttribute('role')) {
                node.setAttribute('role', 'button');
            }
            node.addEventListener('keydown', function (event) {
                var key = event.key;
                if (key === 'Enter' || key === ' ' || key === 'Spacebar' ||
                    (key === undefined && (event.keyCode === 13 || event.keyCode === 32))) {
                    activate(event);
                }
            }, false);
        }
        if (!node.hasAttribute('aria-label')) {
            node.setAttribute('aria-label', label);
        }
        if (hasId(this.html.days) && byId(this.html.days)) {
            node.setAttribute('aria-controls', String(this.html.days));
        }
        node.addEventListener('click', activate, false);
    };

    // Several calendars do not fight: an element in a legend is its calendar's, others the first filler's.
    Quorvel.prototype.fillStatus = function () {
        var self = this;
        var t = now();
        var today = this.today = japanDayStart(t);
        var state = this.stateAt(today);
        var next = null;
        for (var i = 1; i <= 366 && next === null; i++) {
            next = this.stateAt(today + i * DAY).level !== CLOSED ? today + i * DAY : null;
        }
        var owns = function (node) {
            var up = node;
            while (up && !up.pelmoraCalendar) {
                up = up.parentNode;
            }
            node.pelmoraCalendar = up ? up.pelmoraCalendar : self;
            return node.pelmoraCalendar === self;
        };
        var status = [TEXT_OPEN, shortTime(state.time) + '\u307e\u3067\u306e\u55b6\u696d', TEXT_NOSHIP, TEXT_CLOSED];
        fillAll(document, 'pelmora-status', '\u672c\u65e5\u306f' + status[state.level] + '\u3067\u3059\u3002',
            isoDate(today), owns);
        fillDate(document, 'pelmora-next-open', next, today, false, owns);
    };

    // With status elements the page follows the date at midnight, the clock read again when the timer comes (a
    // sleeping tab's comes late).
    Quorvel.prototype.startStatus = function () {
        var self = this;
        if (!document.getElementsByClassName('pelmora-status').length &&
            !document.getElementsByClassName('pelmora-next-open').length) {
            return;
        }
        this.fillStatus();
        var check = function () {
            if (japanDayStart(now()) !== self.today) {
                self.render();
                self.fillStatus();
            }
            clearTimeout(self.timer);
            self.timer = setTimeout(check, Math.max(0, japanDayStart(now()) + DAY - now()) + 100);
        };
        if (this.timer === null) {
            check();
        }
    };

    Quorvel.prototype.run = function () {
        var self = this;
        if (this.started) {
            return this;
        }
        this.started = true;
        whenParsed(function () { return byId(self.html.days) !== null; }, function () {
            self.showPresent();
            // After the legend is in; later elements once parsed.
            self.startStatus();
            if (document.readyState === 'loading') {
                document.addEventListener('DOMContentLoaded', function () { self.startStatus(); }, false);
            }
            self.bindLink(self.html.prevmonth, TEXT_PREV, function () { this.show(this.year, this.month - 1); });
            self.bindLink(self.html.nextmonth, TEXT_NEXT, function () { this.show(this.year, this.month + 1); });
            self.bindLink(self.html.presentmonth, TEXT_PRESENT, function () { this.showPresent(); });
            // Announce the new month after a move; set after the first fill so the page load stays quiet.
            var year = byId(self.html.year);
            var month = byId(self.html.month);
            var caption = year && month && year.parentNode === month.parentNode ? year.parentNode : null;
            if (caption && caption.nodeType === 1 && !caption.hasAttribute('aria-live')) {
                caption.setAttribute('aria-live', 'polite');
                caption.setAttribute('aria-atomic', 'true');
            }
            if (self.clock) {
                serverClock(function () {
                    self.render();
                    clearTimeout(self.timer);
                    self.timer = null;
                    self.startStatus();
                });
            }
        });
        return this;
    };

    P.version = VERSION;
    P.Zentick = Zentick;
    P.Quorvel = Quorvel;
    return P;
}(typeof PELMORA === 'object' && PELMORA !== null ? PELMORA : {}));

var Zentick = PELMORA.Zentick;
