#include "quorvel_day_click.h"

#include "rules/day_status.h"

#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// Far more than any screen; a cell outside is no cell of a page.
constexpr int MaxCoordinate = 1000000;

std::optional<int> Coordinate(const QUrlQuery &query, const QString &key, int min)
{
    bool ok = false;
    const int value = query.queryItemValue(key).toInt(&ok);
    if (!ok || value < min || value > MaxCoordinate)
        return std::nullopt;
    return value;
}

QList<int> DatedRows(const THolidayList &list, const QDate &date)
{
    QList<int> rows;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const TQuorvelHoliday &rule = list.at(i);
        if (rule.IsSpecificDate() && rule.Year == date.year() && rule.Month == date.month() && rule.Day == date.day())
            rows.append(int(i));
    }
    return rows;
}

THolidayList Without(THolidayList list, const QList<int> &rows)
{
    for (qsizetype i = rows.size() - 1; i >= 0; --i)
        list.removeAt(rows.at(i));
    return list;
}

TDayKind KindOf(TDayChoice choice)
{
    switch (choice) {
    case TDayChoice::NoShip:
        return TDayKind::NoShip;
    case TDayChoice::Short:
        return TDayKind::Short;
    default:
        return TDayKind::Closed;
    }
}

bool IsOfKind(const TDayStatus &status, TDayKind kind, const QTime &until)
{
    return status.Closed && status.Kind == kind && (kind != TDayKind::Short || status.Until == until);
}

} // namespace

QString TQuorvelDayClick::PageScript()
{
    // The calendar's cells carry their date once drawn, so a click needs nothing from the page's own elements;
    // the common script itself stays as the HTML tag has it.
    return uR"js((function () {
  var Q = window.PELMORA && PELMORA.Quorvel;
  if (!Q || Q.prototype.previewDays) return;
  Q.prototype.previewDays = true;
  var render = Q.prototype.renderMonth;
  function pad(n, width) { var s = String(n); while (s.length < width) s = '0' + s; return s; }
  Q.prototype.renderMonth = function (view, year, month) {
    render.apply(this, arguments);
    if (!view.days || year < 1 || year > 9999) return;
    var cells = view.days.getElementsByTagName('td');
    for (var i = 0; i < cells.length; i++) {
      var text = cells[i].firstChild;
      if (!text || text.nodeType !== 3) continue;
      cells[i].setAttribute('data-preview-date', pad(year, 4) + '-' + pad(month, 2) + '-' + pad(Number(text.nodeValue), 2));
      cells[i].setAttribute('tabindex', '0');
      cells[i].setAttribute('aria-haspopup', 'menu');
    }
  };
  function dayCell(node) {
    for (; node && node.nodeType === 1; node = node.parentNode)
      if (node.hasAttribute('data-preview-date')) return node;
    return null;
  }
  function ask(cell) {
    var r = cell.getBoundingClientRect();
    var request = new XMLHttpRequest();
    request.open('GET', 'message?action=day&date=' + cell.getAttribute('data-preview-date') +
      '&x=' + Math.round(r.left) + '&y=' + Math.round(r.top) +
      '&width=' + Math.round(r.width) + '&height=' + Math.round(r.height));
    request.send();
  }
  document.addEventListener('click', function (event) {
    var cell = dayCell(event.target);
    if (cell) { event.preventDefault(); ask(cell); }
  }, false);
  document.addEventListener('keydown', function (event) {
    var cell = event.key === 'Enter' ? dayCell(event.target) : null;
    if (cell) { event.preventDefault(); ask(cell); }
  }, false);
  var style = document.createElement('style');
  style.textContent = 'td[data-preview-date] { cursor: pointer; }' +
    ' td[data-preview-date]:hover, td[data-preview-date]:focus { outline: 2px solid #3d7cc9; outline-offset: -2px; }';
  document.head.appendChild(style);
})();)js"_s;
}

std::optional<TDayClick> TQuorvelDayClick::Parse(const QUrlQuery &query)
{
    if (query.queryItemValue(u"action"_s) != u"day"_s)
        return std::nullopt;
    const QString text = query.queryItemValue(u"date"_s);
    // Four digits of year exactly: 1 to 9999, what a dated rule holds.
    if (text.size() != 10)
        return std::nullopt;
    const QDate date = QDate::fromString(text, u"yyyy-MM-dd"_s);
    if (!date.isValid() || date.year() < 1)
        return std::nullopt;
    const auto x = Coordinate(query, u"x"_s, -MaxCoordinate), y = Coordinate(query, u"y"_s, -MaxCoordinate);
    const auto width = Coordinate(query, u"width"_s, 0), height = Coordinate(query, u"height"_s, 0);
    if (!x || !y || !width || !height)
        return std::nullopt;
    return TDayClick{date, QRect(*x, *y, *width, *height)};
}

QList<TDayChoice> TQuorvelDayClick::Choices(const THolidayList &closedDays, const THolidayList &exceptions,
                                            const QDate &date)
{
    if (DayStatusOf(date, closedDays, exceptions).Closed)
        return {TDayChoice::Open};
    return {TDayChoice::Close, TDayChoice::NoShip, TDayChoice::Short};
}

TDayEdit TQuorvelDayClick::Plan(const THolidayList &closedDays, const THolidayList &exceptions, const QDate &date,
                                TDayChoice choice, const QTime &until)
{
    TDayEdit edit;
    if (choice == TDayChoice::Open) {
        const QList<int> own = DatedRows(closedDays, date);
        if (!own.isEmpty() && !DayStatusOf(date, Without(closedDays, own), exceptions).Closed)
            edit.ClosedRemoved = own;
        else
            edit.ExceptionAdded = TQuorvelHoliday::OnDate(date); // an exception opens the day whatever closes it
        return edit;
    }
    const TDayKind kind = KindOf(choice);
    const QTime end = kind == TDayKind::Short ? QTime(until.hour(), until.minute()) : QTime();
    const QList<int> opening = DatedRows(exceptions, date);
    const THolidayList left = Without(exceptions, opening);
    if (IsOfKind(DayStatusOf(date, closedDays, left), kind, end)) {
        edit.ExceptionsRemoved = opening;
        return edit;
    }
    TQuorvelHoliday rule = TQuorvelHoliday::OnDate(date);
    rule.Kind = kind;
    rule.Until = end;
    THolidayList closed = closedDays;
    closed.append(rule);
    if (!DayStatusOf(date, closed, left).Closed) {
        edit.Reaches = false;
        return edit;
    }
    edit.ExceptionsRemoved = opening;
    edit.ClosedAdded = rule;
    return edit;
}
