/*
 * Shows registered placeholder texts as inline images and turns the images back into text on the
 * way out. ReplacePlaceholders runs after every content change and after each explicit insert. It
 * finds each placeholder case-sensitively and swaps it for an image whose format stores the
 * placeholder under a user property. TextOf walks the document's fragments and writes that
 * property back once for each image character, which PlainText and copying rely on. m_replacing
 * keeps the change signal from re-entering while images go in, and m_undoSteps remembers the undo
 * depth so that an undo can be told apart from a new edit.
 */
#include "animatedtextedit.h"

#include <QImage>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace {
// Where an image keeps the placeholder it stands for.
constexpr int kPlaceholderProperty = QTextFormat::UserProperty + 1;
} // namespace

CAnimatedTextEdit::CAnimatedTextEdit(QWidget* parent) : QTextEdit(parent)
{
    // No look of its own: the embedding page's style sheet frames it like its line edits.
    setAcceptRichText(false);
    connect(document(), &QTextDocument::contentsChanged, this, &CAnimatedTextEdit::ReplacePlaceholders);
}

void CAnimatedTextEdit::AddReplaceText(const QString& text, const QString& imagePath)
{
    if (text.isEmpty())
        return;
    // Registering a placeholder again replaces its earlier image path. The image becomes a
    // document resource under its path, so an image format named by that path finds it.
    m_images.insert(text, imagePath);
    document()->addResource(QTextDocument::ImageResource, QUrl(imagePath), QImage(imagePath));
    ReplacePlaceholders();
}

void CAnimatedTextEdit::InsertText(const QString& text)
{
    // Text and images go in as one undo step.
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.insertText(text);
    ReplacePlaceholders();
    cursor.endEditBlock();
    setTextCursor(cursor);
}

void CAnimatedTextEdit::SetPlainText(const QString& text)
{
    setPlainText(text);
    ReplacePlaceholders();
}

void CAnimatedTextEdit::ReplacePlaceholders()
{
    const int undoSteps = document()->availableUndoSteps();
    // Fewer undo steps than last time, with a redo available, means the change came from an undo:
    // for example, 3 steps recorded before and now 2 with one redo step.
    const bool undoing = undoSteps < m_undoSteps && document()->availableRedoSteps() > 0;
    m_undoSteps = undoSteps;
    // An undo that brings a placeholder's text back leaves it as text; replacing it would
    // add a new step and lose the redo.
    if (m_replacing || m_images.isEmpty() || undoing)
        return;
    // insertImage changes the content, which emits contentsChanged again; this flag makes that
    // nested call return at once.
    m_replacing = true;
    QTextDocument* doc = document();
    QTextCursor edit(doc);
    bool editing = false;
    for (auto it = m_images.cbegin(); it != m_images.cend(); ++it) {
        QTextCursor found = doc->find(it.key(), 0, QTextDocument::FindCaseSensitively);
        while (!found.isNull()) {
            // The edit block opens only at the first match, so a pass that finds nothing adds no
            // undo step.
            if (!editing) {
                edit.beginEditBlock();
                editing = true;
            }
            QTextImageFormat format;
            format.setName(it.value());
            format.setVerticalAlignment(QTextCharFormat::AlignMiddle);
            format.setProperty(kPlaceholderProperty, it.key());
            // Selecting the found range and then inserting replaces the placeholder's characters
            // with a single image character.
            edit.setPosition(found.selectionStart());
            edit.setPosition(found.selectionEnd(), QTextCursor::KeepAnchor);
            edit.insertImage(format);
            // The search resumes after the inserted image, so the loop ends when no occurrence is
            // left after the last replacement.
            found = doc->find(it.key(), edit.position(), QTextDocument::FindCaseSensitively);
        }
    }
    if (editing)
        edit.endEditBlock();
    m_replacing = false;
    // This is recorded after the edit block, so the step just added is not taken for an undo on
    // the next change.
    m_undoSteps = document()->availableUndoSteps();
}

QString CAnimatedTextEdit::TextOf(int from, int to) const
{
    QString text;
    // This visits every block that overlaps the range. Each block boundary inside the range
    // becomes a newline, because a block starting after from has a separator in front of it.
    for (QTextBlock block = document()->findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        if (block.position() > from)
            text += QLatin1Char('\n');
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // The fragment is clipped to the range: for example, from 3 to 8 over a fragment at 5
            // of length 10 keeps positions 5 to 7, which is three characters.
            const int start = qMax(from, fragment.position());
            const int end = qMin(to, fragment.position() + fragment.length());
            if (start >= end)
                continue;
            const QString placeholder = fragment.charFormat().property(kPlaceholderProperty).toString();
            if (fragment.charFormat().isImageFormat() && !placeholder.isEmpty()) {
                // Consecutive equal images share one fragment, one character each.
                for (int i = start; i < end; ++i)
                    text += placeholder;
            } else {
                text += fragment.text().mid(start - fragment.position(), end - start);
            }
        }
    }
    return text;
}

QString CAnimatedTextEdit::PlainText() const
{
    // characterCount includes the final paragraph separator, so this end lies past every real
    // character, and the clipping in TextOf keeps it in range.
    return TextOf(0, document()->characterCount());
}

int CAnimatedTextEdit::ImageCount() const
{
    int count = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                count += it.fragment().length();
    return count;
}

QMimeData* CAnimatedTextEdit::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    // Only text is offered, with each image written as its placeholder, so pasting into another
    // program gives the placeholder text.
    auto* data = new QMimeData;
    data->setText(TextOf(cursor.selectionStart(), cursor.selectionEnd()));
    return data;
}

bool CAnimatedTextEdit::canInsertFromMimeData(const QMimeData* source) const
{
    // Only sources with text are accepted, so pasted rich content arrives as its plain text.
    return source->hasText();
}

// Pasted text comes in as plain text; its placeholders turn into images on the way.
void CAnimatedTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (source->hasText())
        textCursor().insertText(source->text());
}
