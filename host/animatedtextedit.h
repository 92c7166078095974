#pragma once

#include <QMap>
#include <QTextEdit>

class QMimeData;

// A text editor that shows registered placeholder texts (such as "[昵称]") as images. The
// image stands in the document for its placeholder; PlainText() and copied text give the
// placeholder back, so callers store plain text while the user sees a picture.
class CAnimatedTextEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit CAnimatedTextEdit(QWidget* parent = nullptr);

    // Shows text as the image at imagePath wherever it occurs, now and from now on.
    void AddReplaceText(const QString& text, const QString& imagePath);
    QStringList ReplaceTexts() const { return m_images.keys(); }
    // Inserts text at the cursor; a registered placeholder becomes its image.
    void InsertText(const QString& text);
    // The document's text with each image written as its placeholder.
    QString PlainText() const;
    void SetPlainText(const QString& text);
    // How many placeholders are shown as images.
    int ImageCount() const;

protected:
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void ReplacePlaceholders();
    QString TextOf(int from, int to) const;

    QMap<QString, QString> m_images; // placeholder -> image path
    bool m_replacing = false;
    int m_undoSteps = 0;
};
