// The tool-path editor: the engraving paths of one drawing element edited group by group.
//
// A click picks the group of the nearest path of the element's engraving records; the group is
// loaded as rings, edited with every node-editor command plus re-starting, reversing, splitting
// with a gap and ordering, and written back into its record (the group then comes after all
// other paths of the record).
//
// The record pointers are not owned: the engraving manager keeps them, and while the editor is
// current nothing may delete that element's records.
#pragma once

#include <vector>

#include "commonui/view/knotedit.h"

struct tagGRAVEDATA;

// Tool-path command ids of the main program.
enum : UINT {
    ID_GRAVEPATH_SELECT = 34000,
    ID_GRAVEPATH_START = 34001,
    ID_GRAVEPATH_REVERSE = 34002,
    ID_GRAVEPATH_SPLIT = 34003,
    ID_GRAVEPATH_SORT = 34004,
    ID_GRAVEPATH_SAVE = 34005,
};

// Status prompt of the path pick.
enum : UINT { IDS_GRAVEPATH_SELECT = 44124 };

// The orientation of a written-back record (directions, start points, one lead per ring), as
// the engraving manager makes it; the main program installs it.
class CGravePathOrient {
public:
    virtual ~CGravePathOrient() = default;
    virtual void ReverseGraveData(tagGRAVEDATA* data, int mode) = 0;
};

class CGravePathEditOperator : public CKnotEditOperator {
public:
    CGravePathEditOperator();
    CGravePathEditOperator(CShowView* view, CSingleEleDoc* doc, UINT id);
    ~CGravePathEditOperator() override;

    // The records of the element, in order (not owned).
    void SetInitGravePathData(const CArray<tagGRAVEDATA*, tagGRAVEDATA*>& records);
    // The orientation used after a flat record is written back (not owned); without it the
    // record stays as written.
    void SetOrient(CGravePathOrient* orient) { m_pOrient = orient; }

    void SelectPath() override;
    void DefineStart() override;
    void Reverse() override;
    // Split with a gap: each piece cut from a ring loses distance / 2 at both ends. A distance
    // below 0 or not finite does nothing.
    void SplitPath(double distance) override;
    void SortPath() override;
    void SavePath() override;
    int CanbeSlctPath() override { return RingCount() == 0; }
    int CanbeDefineStart() override { return GetSelCount() == 1; }
    int CanbeGravePathEdit() override { return RingCount() > 0; }
    int CanbeSave() override { return RingCount() > 0; }

    void OnLButtonDown(CShowView* view, UINT flags, CDPoint point) override;
    void OnMouseMove(CShowView* view, UINT flags, CDPoint point) override;
    void OnLButtonUp(CShowView* view, UINT flags, CDPoint point) override;
    void OnPaint(CDC* dc, CDRect clip) override;
    // Writes a loaded group back (the rings are not added to the drawing).
    void EndOperator(int) override;

    // The smallest distance from point to the record's paths, group the group word of that
    // path; a record with nothing to measure (or one whose counts do not fit its lists) gives
    // kNoPath.
    double GetNearGravePath(CDPoint& point, tagGRAVEDATA* record, int& group);
    // Loads the group of the record at index as the edited rings; 0 with nothing changed for
    // an index outside the list, an empty record, or one whose point counts pass its point
    // list or whose group words are fewer than its paths.
    int SetCurrPathEdit(int index, int group);
    // Writes the edited rings back into the record as the current group; 0 with the record
    // unchanged when it fails the checks of SetCurrPathEdit.
    int ResetGraveData(tagGRAVEDATA* record);

    int GetCurrRecord() const { return m_nCurrRecord; }
    int GetCurrGroup() const { return m_nCurrGroup; }
    int GetRecordCount() const { return int(m_Records.size()); }

    // Cuts distance / 2 off each end of the chain, measured along its figures.
    static void MinusLength(CFigureArray& figures, double distance);

    static constexpr double kNoPath = 1e300;
    // The flattening tolerance of written-back point paths.
    static constexpr double kFlatten = 0.001;

private:
    std::vector<tagGRAVEDATA*> m_Records;
    int m_nCurrRecord = -1;
    int m_nCurrGroup = -1;
    CGravePathOrient* m_pOrient = nullptr;
};
