/*
 * pelmora.js - the common script of the pages that the Pelmora tools generate.
 *
 *   Zentick({period, nodeid, html[, repeat]})                      countdown to a deadline; returns an object
 *       whose stop() ends it; the root element hears the bubbling event "pelmora-deadline" at the deadline.
 *       With repeat:{daily:true, holidays, exceptions} the deadline's time of day is a cut-off on every open day
 *       from the deadline's date on (a day is open when no closed-day rule matches it or an exception does):
 *       before it the before-HTML counts down to it; after it, on a closed day and before the first date the
 *       after-HTML counts to the next one, and the event comes at each cut-off
 *   PELMORA.Quorvel({html, holidays, exceptions, options}).run()   business-day calendar; returns the calendar,
 *       whose show(year, month) shows the months from that one and showPresent() those from the current one
 *   PELMORA.version                                                the version of this file
 *
 * Plain ES5 without dependencies, so it runs in every current browser whether the page loads it from its own
 * folder or carries it inline. The file is pure ASCII (other characters are written as \u escapes) so that it
 * reads the same whatever character code the page declares. It defines only the globals Zentick and PELMORA.
 *
 * Dates and times are those of Japan (UTC+9, no daylight saving), the site owner's time, so that every visitor
 * sees the same deadline and the same "today" whatever the time zone of their own computer. All arithmetic is
 * done on UTC milliseconds and Date.UTC / getUTC*, never on the visitor's local zone rules.
 */
var PELMORA = (function (P) {
    'use strict';

    // The version of this file, for pages and designers that need to know which hooks they can rely on.
    var VERSION = '1.4.0';

    var SECOND = 1000;
    var MINUTE = 60 * SECOND;
    var DAY = 86400 * SECOND;
    var JAPAN_OFFSET = 9 * 3600 * SECOND;

    // Read at each use rather than cached, so that a page (or a test) that sets the clock is followed at once.
    function now() {
        return Date.now();
    }

    function byId(id) {
        if (id === undefined || id === null || id === '') {
            return null;
        }
        return document.getElementById(String(id));
    }

    function hasId(id) {
        return id !== undefined && id !== null && id !== '';
    }

    function asText(value) {
        return value === undefined || value === null ? '' : String(value);
    }

    // The generated pages call us right after the elements they need; a page that calls us earlier gets served
    // once the document has been parsed.
    function whenParsed(ready, start) {
        if (ready() || document.readyState !== 'loading') {
            start();
        } else {
            document.addEventListener('DOMContentLoaded', start, false);
        }
    }

    // Hidden from sight but read by screen readers (display:none would hide it from them too).
    function makeScreenReaderText(text) {
        var span = document.createElement('span');
        span.style.cssText = 'position:absolute;width:1px;height:1px;margin:-1px;padding:0;border:0;' +
            'overflow:hidden;clip:rect(0,0,0,0);white-space:nowrap;';
        span.setAttribute('lang', 'ja');
        span.appendChild(document.createTextNode(text));
        return span;
    }

    function pad2(n) {
        return n < 10 ? '0' + n : String(n);
    }

    // Japan's days are all 24 hours long: a day is the instant of its midnight, and days follow in steps of DAY.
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

    /* ---------------------------------------------------------------------------------------------------- */
    /* Closed-day rules, for the calendar and the daily countdown alike                                     */
    /* ---------------------------------------------------------------------------------------------------- */

    // -1 (and anything missing) means "not used", as the rule editor writes it.
    function field(rule, name) {
        var v = rule[name];
        if (v === undefined || v === null || v === '') {
            return null;
        }
        v = Number(v);
        return isFinite(v) && v !== -1 ? v : null;
    }

    // 1 to 4 for the n-th such weekday of the month, 5 for the last; anything else leaves an every-week rule.
    function weekOfMonth(rule) {
        var n = field(rule, 'week');
        return n !== null && n >= 1 && n <= 5 && Math.floor(n) === n ? n : null;
    }

    // Numbered from the least specific up, so that the number also ranks a rule for naming its day.
    var WEEKDAY = 1;
    var NTH_WEEKDAY = 2;
    var YEARLY = 3;
    var DATE = 4;

    // The kind of a rule follows from its fields, tested in this order.
    function ruleKind(rule) {
        if (field(rule, 'month') !== null && field(rule, 'day') !== null) {
            return field(rule, 'year') !== null ? DATE : YEARLY;
        }
        return weekOfMonth(rule) !== null ? NTH_WEEKDAY : WEEKDAY;
    }

    // Week 5 is the last such weekday, whether the month has four or five of them.
    function isNthWeekday(n, year, month, day) {
        if (n === 5) {
            return day + 7 > daysInMonth(year, month);
        }
        return Math.floor((day - 1) / 7) + 1 === n;
    }

    function ruleMatches(rule, year, month, day, dayOfWeek) {
        if (!rule || typeof rule !== 'object') {
            return false;
        }
        var kind = ruleKind(rule);
        if (kind === DATE) {
            return field(rule, 'year') === year && field(rule, 'month') === month && field(rule, 'day') === day;
        }
        if (kind === YEARLY) {
            return field(rule, 'month') === month && field(rule, 'day') === day;
        }
        var w = field(rule, 'dayOfWeek');
        if (w === null || w !== dayOfWeek) {
            return false;
        }
        return kind === WEEKDAY || isNthWeekday(weekOfMonth(rule), year, month, day);
    }

    // Written with a plain loop: a list may carry holes (an empty literal between commas).
    function anyMatches(rules, year, month, day, dayOfWeek) {
        if (!rules || typeof rules.length !== 'number') {
            return false;
        }
        for (var i = 0; i < rules.length; i++) {
            if (ruleMatches(rules[i], year, month, day, dayOfWeek)) {
                return true;
            }
        }
        return false;
    }

    // Whether any rule matches, and the name of the most specific named one that does: a date before an
    // every-year day before the n-th weekday of the month before a weekday every week.
    function matchRules(rules, year, month, day, dayOfWeek) {
        var result = { matches: false, name: '' };
        var rank = 0;
        if (!rules || typeof rules.length !== 'number') {
            return result;
        }
        for (var i = 0; i < rules.length; i++) {
            var rule = rules[i];
            if (ruleMatches(rule, year, month, day, dayOfWeek)) {
                result.matches = true;
                var name = asText(rule.name);
                if (name !== '' && ruleKind(rule) > rank) {
                    rank = ruleKind(rule);
                    result.name = name;
                }
            }
        }
        return result;
    }

    // A closed-day rule closes the day unless an exception opens it again.
    function isClosedDay(holidays, exceptions, year, month, day, dayOfWeek) {
        return anyMatches(holidays, year, month, day, dayOfWeek) &&
            !anyMatches(exceptions, year, month, day, dayOfWeek);
    }

    /* ---------------------------------------------------------------------------------------------------- */
    /* Countdown                                                                                            */
    /* ---------------------------------------------------------------------------------------------------- */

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

    // What the call gives back: stop() ends the counting where it stands (for a page that takes the element away
    // or shows something else); deadline is the moment counted to, in milliseconds since the epoch (with repeat,
    // the cut-off counted to now, NaN when none comes within a year).
    function Zentick(options) {
        // Pages call Zentick({...}) without new.
        if (!(this instanceof Zentick)) {
            return new Zentick(options);
        }
        var o = options || {};
        this.html = o.html || {};
        this.nodeid = o.nodeid || {};
        this.timetext = this.html.timetext || [];
        // The call's own deadline, apart from the deadline member that the page reads.
        this.end = japanDeadline(o.period);
        this.deadline = this.end;
        this.repeat = dailyRepeat(o.repeat);
        this.plan = null; // with repeat: what holds from plan.from until plan.until
        this.root = null;
        this.summary = null;
        this.summaryText = '';
        this.showing = ''; // '', 'before' or 'after'
        this.shown = {}; // unit key -> { node, html } last written, so unchanged digits (images) are not rewritten
        this.timer = null;
        this.stopped = false;
        // Bound once: timers and listeners get them as plain functions (a listener is removed by the same one),
        // and a page may pass stop on as it is.
        this.tick = this.tick.bind(this);
        this.onShown = this.onShown.bind(this);
        this.stop = this.stop.bind(this);
        if (isNaN(this.end)) {
            return; // Nothing sensible to count down to: leave the no-script HTML as it is.
        }
        var self = this;
        whenParsed(function () { return byId(self.html.root) !== null; }, function () { self.start(); });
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

    // A cut-off reached, or the page opened after one: the after-HTML goes in once and is announced.
    Zentick.prototype.replan = function (t) {
        var last = this.plan;
        var plan = this.planAt(t);
        this.plan = plan;
        this.deadline = plan.target;
        var passed = last !== null && last.target <= t;
        if (plan.showing !== this.showing) {
            this.showHtml(plan.showing);
        }
        if (this.showing === 'after' && (last === null || passed || last.showing === 'before')) {
            this.removeSummary();
            this.announce({ deadline: passed ? last.target : null, next: isNaN(plan.target) ? null : plan.target });
        }
    };

    // What holds at t and until when: before today's cut-off on an open day the before-HTML; otherwise the
    // after-HTML until the midnight that starts the next open day. A year and a day without one: no target.
    Zentick.prototype.planAt = function (t) {
        var firstDay = japanDayStart(this.end);
        var cutoffOffset = this.end - firstDay;
        var today = japanDayStart(t);
        var day = Math.max(today, firstDay);
        for (var i = 0; i <= 366; i++, day += DAY) {
            var cutoff = day + cutoffOffset;
            if (cutoff > t && this.isOpenDay(day)) {
                return day === today ? { showing: 'before', target: cutoff, from: today, until: cutoff } :
                    { showing: 'after', target: cutoff, from: t, until: day };
            }
        }
        return { showing: 'after', target: NaN, from: t, until: Infinity };
    };

    Zentick.prototype.isOpenDay = function (dayStart) {
        var d = japanDate(dayStart);
        return !isClosedDay(this.repeat.holidays, this.repeat.exceptions, d.year, d.month, d.day, d.dayOfWeek);
    };

    // which: 'before' or 'after'.
    Zentick.prototype.showHtml = function (which) {
        this.showing = which;
        if (this.root) {
            this.root.innerHTML = asText(which === 'before' ? this.html.before : this.html.after);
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

    // The root hears "pelmora-deadline" (it bubbles) once the after-HTML is in place, also when the page is
    // opened after the deadline. After this call has returned, so that listeners added next to it hear it.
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

    /* ---------------------------------------------------------------------------------------------------- */
    /* Calendar                                                                                             */
    /* ---------------------------------------------------------------------------------------------------- */

    var TEXT_CLOSED = '\u4f11\u696d\u65e5';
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
    }

    Quorvel.prototype.isClosed = function (year, month, day, dayOfWeek) {
        return isClosedDay(this.holidays, this.exceptions, year, month, day, dayOfWeek);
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
        var closing = matchRules(this.holidays, year, month, day, dow);
        var opening = closing.matches ? matchRules(this.exceptions, year, month, day, dow) : null;
        cell.appendChild(document.createTextNode(String(day)));
        if (dow === 0) {
            classes.push('sun');
        } else if (dow === 6) {
            classes.push('sat');
        }
        if (key < todayKey) {
            classes.push('past');
        }
        if (opening && opening.matches) {
            classes.push('open');
            if (this.names && opening.name !== '') {
                cell.setAttribute('title', opening.name);
            }
        } else if (closing.matches) {
            classes.push('holiday');
            var named = this.names && closing.name !== '';
            if (named) {
                cell.setAttribute('title', closing.name);
            }
            // Said in words too, not by colour alone.
            cell.appendChild(makeScreenReaderText(named ? TEXT_CLOSED + '\uff08' + closing.name + '\uff09' :
                TEXT_CLOSED));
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

    Quorvel.prototype.run = function () {
        var self = this;
        if (this.started) {
            return this;
        }
        this.started = true;
        whenParsed(function () { return byId(self.html.days) !== null; }, function () {
            self.showPresent();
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
        });
        return this;
    };

    P.version = VERSION;
    P.Zentick = Zentick;
    P.Quorvel = Quorvel;
    return P;
}(typeof PELMORA === 'object' && PELMORA !== null ? PELMORA : {}));

var Zentick = PELMORA.Zentick;
