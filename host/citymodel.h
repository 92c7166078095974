#pragma once

#include <QAbstractListModel>
#include <QStringList>

// The regions of China as the chat service names them (country code "CN", English province and
// city names), with their Chinese display names. Rows are the provinces.
class CCityModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { CodeRole = Qt::UserRole + 1 };

    explicit CCityModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Translates (country, province, city) into display names: for "CN" the province and the
    // city in Chinese, each left as given when the table does not know it; other countries give
    // their non-empty parts after the country. Empty parts are left out.
    static QStringList CityName(const QStringList& location);
};
