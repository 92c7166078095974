#pragma once

#include <QDate>
#include <QString>

class ApiContext;

// The range items: type=all, or type=date with start_date/end_date (both included), or
// type=date alone meaning today.
class DateRange
{
public:
    bool all = true;
    QDate start;
    QDate end;

    static DateRange fromQuery(const ApiContext& ctx);
    // Day bounds as text for SQL; all time spans every possible day.
    QString startText() const;
    QString endText() const;
};
