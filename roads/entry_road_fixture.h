#pragma once
// The keyboard roads of the entry forms: the road fixture over a database with a supplier, a
// customer, a location and two items in stock, the administrator to sign in with, and the
// steps every entry road takes (retyping a field, saving and posting a document by its keys,
// the books check at the end).
#include "roads/road_fixture.h"

namespace roads {

class EntryRoadFixture : public RoadFixture
{
protected:
    void SetUp() override;

    // settings.ini [global] showbasic, before start().
    void displayMode(bool basic);

    // Replaces what the field the caret is in shows by `text`.
    void retype(const QString &text)
    {
        key(QStringLiteral("ctrl+a"));
        type(text);
    }

    // Answers the next message box with `keys`; it must be the one of `code`.
    void expectMessage(const QString &code, const QString &keys = QStringLiteral("Return"));

    // After the save key: the number the document was saved under, the posting question
    // answered yes, what the posting says then (`postingSays`, a message code, when it says
    // anything), and the print question after the posting answered no.
    void expectSavedAndPosted(const QString &postingSays = {});

    // The books over every kind of document the entry roads post.
    QStringList books();
};

} // namespace roads
