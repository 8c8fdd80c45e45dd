#pragma once
#include "platform/ArchiveList.h"

// The flagged guests: every guest card with unresolved issues to follow up. A double-clicked
// card goes to `show` (the guest card's ShowFlaggedGuestAt).
class TfrmTrovaSegnalati : public TArchiveList {
    Q_OBJECT
public:
    explicit TfrmTrovaSegnalati(QWidget *parent = nullptr, ShowRecord show = {});

protected:
    RecordList::Source source() const override;
};
