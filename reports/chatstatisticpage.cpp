#include "chatstatisticpage.h"

#include "widgets/emptystatewidget.h"

#include <QVBoxLayout>

CChatStatisticPage::CChatStatisticPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CChatStatisticPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new CEmptyStateWidget(QStringLiteral("会话统计"), QStringLiteral("监控群的消息趋势与活跃成员"), this));
}

void CChatStatisticPage::StartWork()
{
}

void CChatStatisticPage::StopWork()
{
}
