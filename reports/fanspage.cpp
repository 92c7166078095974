#include "fanspage.h"

#include "widgets/emptystatewidget.h"

#include <QVBoxLayout>

CFansPage::CFansPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CFansPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CEmptyStateWidget(QStringLiteral("好友统计"), QStringLiteral("好友的性别与地区分布"), this));
}
