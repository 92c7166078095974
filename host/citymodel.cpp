/*
 * Maps the chat service's English region codes to Chinese display names. Two static tables hold
 * the provinces and the cities. Each table is built into a hash once, on first use, through a
 * function-local static. The list model shows the province table as rows, with the Chinese name
 * for display and the English code under CodeRole. CityName translates a (country, province, city)
 * list through the hashes and falls back to the given text when there is no entry.
 */
#include "citymodel.h"

#include <QHash>
#include <QVector>

namespace {

// The code is ASCII and is read as Latin-1; the name is a UTF-8 literal.
struct Region
{
    const char* code;
    const char* name;
};

// Provinces, municipalities, autonomous regions and special administrative regions.
const Region kProvinces[] = {
    {"Beijing", "北京"}, {"Tianjin", "天津"}, {"Shanghai", "上海"}, {"Chongqing", "重庆"},
    {"Hebei", "河北"}, {"Shanxi", "山西"}, {"Liaoning", "辽宁"}, {"Jilin", "吉林"},
    {"Heilongjiang", "黑龙江"}, {"Jiangsu", "江苏"}, {"Zhejiang", "浙江"}, {"Anhui", "安徽"},
    {"Fujian", "福建"}, {"Jiangxi", "江西"}, {"Shandong", "山东"}, {"Henan", "河南"},
    {"Hubei", "湖北"}, {"Hunan", "湖南"}, {"Guangdong", "广东"}, {"Hainan", "海南"},
    {"Sichuan", "四川"}, {"Guizhou", "贵州"}, {"Yunnan", "云南"}, {"Shaanxi", "陕西"},
    {"Gansu", "甘肃"}, {"Qinghai", "青海"}, {"Taiwan", "台湾"}, {"Inner Mongolia", "内蒙古"},
    {"Guangxi", "广西"}, {"Tibet", "西藏"}, {"Ningxia", "宁夏"}, {"Xinjiang", "新疆"},
    {"Hong Kong", "香港"}, {"Macao", "澳门"},
};

// Cities, keyed by province: capitals and the larger cities.
const Region kCities[][2] = {
    {{"Guangdong", ""}, {"Guangzhou", "广州"}}, {{"Guangdong", ""}, {"Shenzhen", "深圳"}},
    {{"Guangdong", ""}, {"Dongguan", "东莞"}}, {{"Guangdong", ""}, {"Foshan", "佛山"}},
    {{"Guangdong", ""}, {"Zhuhai", "珠海"}}, {{"Guangdong", ""}, {"Shantou", "汕头"}},
    {{"Zhejiang", ""}, {"Hangzhou", "杭州"}}, {{"Zhejiang", ""}, {"Ningbo", "宁波"}},
    {{"Zhejiang", ""}, {"Wenzhou", "温州"}}, {{"Jiangsu", ""}, {"Nanjing", "南京"}},
    {{"Jiangsu", ""}, {"Suzhou", "苏州"}}, {{"Jiangsu", ""}, {"Wuxi", "无锡"}},
    {{"Hubei", ""}, {"Wuhan", "武汉"}}, {{"Hubei", ""}, {"Yichang", "宜昌"}},
    {{"Fujian", ""}, {"Fuzhou", "福州"}}, {{"Fujian", ""}, {"Xiamen", "厦门"}},
    {{"Sichuan", ""}, {"Chengdu", "成都"}}, {{"Sichuan", ""}, {"Mianyang", "绵阳"}},
    {{"Shandong", ""}, {"Jinan", "济南"}}, {{"Shandong", ""}, {"Qingdao", "青岛"}},
    {{"Henan", ""}, {"Zhengzhou", "郑州"}}, {{"Henan", ""}, {"Luoyang", "洛阳"}},
    {{"Hebei", ""}, {"Shijiazhuang", "石家庄"}}, {{"Shanxi", ""}, {"Taiyuan", "太原"}},
    {{"Liaoning", ""}, {"Shenyang", "沈阳"}}, {{"Liaoning", ""}, {"Dalian", "大连"}},
    {{"Jilin", ""}, {"Changchun", "长春"}}, {{"Heilongjiang", ""}, {"Harbin", "哈尔滨"}},
    {{"Anhui", ""}, {"Hefei", "合肥"}}, {{"Jiangxi", ""}, {"Nanchang", "南昌"}},
    {{"Hunan", ""}, {"Changsha", "长沙"}}, {{"Hainan", ""}, {"Haikou", "海口"}},
    {{"Hainan", ""}, {"Sanya", "三亚"}}, {{"Guizhou", ""}, {"Guiyang", "贵阳"}},
    {{"Yunnan", ""}, {"Kunming", "昆明"}}, {{"Shaanxi", ""}, {"Xi'an", "西安"}},
    {{"Gansu", ""}, {"Lanzhou", "兰州"}}, {{"Qinghai", ""}, {"Xining", "西宁"}},
    {{"Taiwan", ""}, {"Taipei", "台北"}}, {{"Inner Mongolia", ""}, {"Hohhot", "呼和浩特"}},
    {{"Guangxi", ""}, {"Nanning", "南宁"}}, {{"Guangxi", ""}, {"Guilin", "桂林"}},
    {{"Tibet", ""}, {"Lhasa", "拉萨"}}, {{"Ningxia", ""}, {"Yinchuan", "银川"}},
    {{"Xinjiang", ""}, {"Urumqi", "乌鲁木齐"}},
};

// Province code to Chinese name. The hash is built on the first call, and a function-local static
// is initialised only once, even when several threads call first.
const QHash<QString, QString>& provinceNames()
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> h;
        for (const Region& r : kProvinces)
            h.insert(QString::fromLatin1(r.code), QString::fromUtf8(r.name));
        return h;
    }();
    return names;
}

const QHash<QString, QString>& cityNames()
{
    // Keyed "province/city".
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> h;
        // Each city row pairs its province, whose name is left empty, with the city. The key joins
        // both codes, for example "Guangdong/Shenzhen", so a city is found only under its own
        // province.
        for (const auto& c : kCities)
            h.insert(QString::fromLatin1(c[0].code) + QLatin1Char('/') + QString::fromLatin1(c[1].code),
                     QString::fromUtf8(c[1].name));
        return h;
    }();
    return names;
}

} // namespace

CCityModel::CCityModel(QObject* parent) : QAbstractListModel(parent)
{
}

int CCityModel::rowCount(const QModelIndex& parent) const
{
    // Only the top level has rows, one per entry of the province table: 34.
    return parent.isValid() ? 0 : int(sizeof(kProvinces) / sizeof(kProvinces[0]));
}

QVariant CCityModel::data(const QModelIndex& index, int role) const
{
    // Rows are checked against the table size, since the row indexes the static array directly.
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
        return {};
    const Region& r = kProvinces[index.row()];
    if (role == Qt::DisplayRole)
        return QString::fromUtf8(r.name);
    if (role == CodeRole)
        return QString::fromLatin1(r.code);
    return {};
}

QStringList CCityModel::CityName(const QStringList& location)
{
    // value() gives an empty string for a missing part, so a list shorter than three still works:
    // {"CN", "Guangdong"} gives only the province's Chinese name.
    const QString country = location.value(0).trimmed();
    const QString province = location.value(1).trimmed();
    const QString city = location.value(2).trimmed();
    QStringList out;
    // The comparison is exact after trimming, so "cn" takes the path for other countries.
    if (country == QLatin1String("CN")) {
        if (!province.isEmpty())
            out << provinceNames().value(province, province);
        // The city is looked up together with its province: {"CN", "Guangdong", "Shenzhen"} gives
        // both Chinese names, while a city not listed under that province stays as given.
        if (!city.isEmpty())
            out << cityNames().value(province + QLatin1Char('/') + city, city);
        return out;
    }
    // For other countries the parts stay as given and the country is not returned: {"US",
    // "California", ""} gives just "California".
    for (const QString& part : {province, city}) {
        if (!part.isEmpty())
            out << part;
    }
    return out;
}
