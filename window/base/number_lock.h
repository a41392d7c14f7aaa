#pragma once
// The numbering lock of a form code (transaction_parameter), as the sheets hold it. A sheet
// that proposes a new document's number takes its form code's lock for the signed-in user, and
// other users' forms on that code open read-only while it is held. The sheet keeps it until it
// closes, however it closes (the Close command, Esc, its close box, the frame closing its
// sheets): a_w's close frees it then, when the signed-in user holds it and none of the
// program's other open sheets proposed a number under the same code. A program that ended
// without closing its sheets leaves its locks held until that user signs in again.
#include <QString>

namespace rt {
class Window;
}

namespace window {

// The proposed number of a new document under formCode, with the code's lock taken for the
// signed-in user unless another user holds it; "" without the utility object.
QString proposeLockedNumber(rt::Window &sheet, const QString &formCode);

// Called once the sheet closes: frees the lock its proposals took, as above. A release the
// database refuses is told ("SYS0000001"); sign-in frees the lock then.
void freeNumberLock(rt::Window &sheet);

} // namespace window
