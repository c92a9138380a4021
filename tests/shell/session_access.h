// Tests only: the session's document to set a case up on, written directly rather than through
// a command (the program itself has no such access).
#pragma once

#include "shell/document_session.h"

namespace tarnwick::test {

struct SessionAccess {
    static MazeDocument& Document(DocumentSession& session) { return *session.doc_; }
};

inline MazeDocument& MutableDocument(DocumentSession& session) {
    return SessionAccess::Document(session);
}

}  // namespace tarnwick::test
