#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One near field computed by NEC2 (E or H) on a rectangular grid, with its three
// maximum planes and the antenna wires. Look-ups are scaled to m_Power.
class ReadNEC
{
public:
    // Progress in percent; the result is ignored (loading cannot be cancelled).
    typedef bool (*ProgressCallback)(int percent);

    // Why a load refused its file. A refused file leaves the data set without grid points.
    enum PROBLEM
    {
        PROBLEM_NONE,
        PROBLEM_NO_NEAR_FIELD,   // neither near-field heading
        PROBLEM_NO_TABLE,        // no unit line of the field table
        PROBLEM_NO_POWER,        // no usable input power
        PROBLEM_NO_FREQUENCY,    // no usable frequency
        PROBLEM_FREQUENCY_RANGE, // a frequency without an exposure limit
        PROBLEM_NO_GRID,         // no grid card, or one without points
        PROBLEM_NOT_RECTANGULAR, // a grid in spherical coordinates
        PROBLEM_BROKEN_LINE,     // a table line that is not one full record
        PROBLEM_MISSING_POINTS,  // a grid point that the table gives no value
        PROBLEM_TOO_LARGE,       // more than the machine's memory can hold
        PROBLEM_NOT_COMPUTED,    // a value NEC could not compute (NaN): a grid point, the power
        PROBLEM_OUT_OF_RANGE,    // a number that is not finite or too large to be held
    };

    ReadNEC();
    ReadNEC(const ReadNEC& other);
    ReadNEC& operator=(const ReadNEC& other);
    ReadNEC(ReadNEC&& other) noexcept = default;
    ReadNEC& operator=(ReadNEC&& other) noexcept = default;
    ~ReadNEC();

    // Reading a NEC2 output file. False when the file is refused (see getProblem); a file
    // that cannot be opened leaves the data set empty and counts as read.
    bool load(const std::string& path, ProgressCallback progress);
    // Where load() notes how long each of its steps took; empty, as it starts, writes no
    // note. Set once at start, before any load.
    static void setTimingLogPath(const std::string& path);
    PROBLEM getProblem() const { return m_Problem; }
    // Whether the numbers of a data set filled by other means (a project file) are ones a
    // loaded file could give: frequency with a limit, power, bounds, magnitudes, wires.
    // The rule of load(); PROBLEM_NONE when they are.
    PROBLEM checkNumbers() const;
    // Whether the file held more near-field tables (frequencies or requests) than the
    // first one, which was read.
    bool hasFurtherTables() const { return m_FurtherTables; }
    void removeCRLF();
    void readFrequency();
    void readPower();
    void readGeometry();
    // The structure NEC computed, from the segmentation table; the wire block where the
    // output has none. Only the text before end is looked at (the structure comes before
    // the field tables).
    void readStructure(std::size_t end = std::string::npos);
    void readNearFieldParams();
    void readNearFieldData(ProgressCallback progress);
    static std::string stringInBetween(const std::string& text, const std::string& begin,
                                       const std::string& end);
    static bool testString(const std::string& text, const std::string& needle);

    // Storage.
    void newNearField();
    void deleteNearField();
    void newGeometry();
    void deleteGeometry();
    unsigned getGeometrySize() const;
    void setGeometrySize(unsigned n);
    void getGeometry(int i, float& x1, float& y1, float& z1, float& x2, float& y2, float& z2) const;
    void setGeometry(int i, float x1, float y1, float z1, float x2, float y2, float z2);

    unsigned getNumX() const { return m_NumX; }
    unsigned getNumY() const { return m_NumY; }
    unsigned getNumZ() const { return m_NumZ; }
    void setNumX(unsigned n) { m_NumX = n; }
    void setNumY(unsigned n) { m_NumY = n; }
    void setNumZ(unsigned n) { m_NumZ = n; }
    float getFrequency() const { return m_Frequency; }
    float getPower() const { return m_Power; }
    void setPower(float p) { m_Power = p; }
    float getReferencePower() const { return m_ReferencePower; }
    void setReferencePower(float p) { m_ReferencePower = p; }
    float getSafetydB() const { return m_SafetydB; }
    void setSafetydB(float dB) { m_SafetydB = dB; }
    bool isEField() const { return m_FieldType == 0; }
    void isEField(bool e) { m_FieldType = e ? 0 : 1; }
    std::string getFileName() const { return m_FileName; }
    void setFileName(const std::string& name) { m_FileName = name; }

    // How the values were made from the engine's field components: the RMS value of the
    // whole field vector, or, in data sets saved by earlier versions, the RMS value of the
    // polarisation ellipse's major axis, which understates elliptically polarised fields.
    enum VALUE_RULE
    {
        VALUE_MAJOR_AXIS = 0,
        VALUE_WHOLE_VECTOR = 1
    };
    VALUE_RULE getValueRule() const { return m_ValueRule; }
    void setValueRule(VALUE_RULE rule) { m_ValueRule = rule; }

    // Where the wires came from: NEC's segmentation table (the structure after every
    // move, copy and rotation of the deck), the wire block of an output without a usable
    // table, or, in data sets saved by earlier versions, the wire block as the deck's GW
    // cards wrote it, which can be only part of the antenna.
    enum STRUCTURE_RULE
    {
        STRUCTURE_DECK_WIRES = 0,
        STRUCTURE_SEGMENTS = 1,
        STRUCTURE_WIRE_BLOCK = 2
    };
    STRUCTURE_RULE getStructureRule() const { return m_StructureRule; }
    void setStructureRule(STRUCTURE_RULE rule) { m_StructureRule = rule; }
    // Surface patches of the structure: they are not wires, so they are neither drawn nor
    // part of any distance; their effect is in the field values.
    long getSurfacePatches() const { return m_SurfacePatches; }
    void setSurfacePatches(long n) { m_SurfacePatches = n < 0 ? 0 : n; }
    // Whether the last load found a segmentation table it could not read in full, so that
    // the wires came from the wire block although NEC printed the whole structure.
    bool isSegmentTableUnread() const { return m_SegmentTableUnread; }
    // Whether NEC computed the field over a ground: there the grid's floor cannot go lower
    // than the ground, and an envelope spreading along it is whole.
    bool isOverGround() const { return m_OverGround; }
    void setOverGround(bool ground) { m_OverGround = ground; }

    // Made by an earlier version: loading its file again gives what this one computes.
    bool isOutdated() const
    {
        return m_ValueRule != VALUE_WHOLE_VECTOR || m_StructureRule == STRUCTURE_DECK_WIRES;
    }

    // Raw, unscaled plane values; -1 outside the plane, writes outside are ignored.
    enum PLANE
    {
        PLANE_XY,
        PLANE_XZ,
        PLANE_YZ
    };
    float getRawValue(PLANE p, unsigned a, unsigned b) const;
    void setRawValue(PLANE p, unsigned a, unsigned b, float v);
    float getRawValueXY(unsigned ix, unsigned iy) const { return getRawValue(PLANE_XY, ix, iy); }
    void setRawValueXY(unsigned ix, unsigned iy, float v) { setRawValue(PLANE_XY, ix, iy, v); }
    float getRawValueXZ(unsigned ix, unsigned iz) const { return getRawValue(PLANE_XZ, ix, iz); }
    void setRawValueXZ(unsigned ix, unsigned iz, float v) { setRawValue(PLANE_XZ, ix, iz, v); }
    float getRawValueYZ(unsigned iy, unsigned iz) const { return getRawValue(PLANE_YZ, iy, iz); }
    void setRawValueYZ(unsigned iy, unsigned iz, float v) { setRawValue(PLANE_YZ, iy, iz, v); }

    // Whether the value of every grid point is held, not only the maximum planes: a data set
    // read from a NEC2 output, or one whose project kept them.
    bool hasVolume() const { return m_Volume; }
    // Raw value of a grid point; -1 outside the grid or without the values.
    float getRawValue(unsigned ix, unsigned iy, unsigned iz) const;
    // Takes the raw value of every grid point, indexed as getRawValue's [ix][iy][iz] flattened
    // (ix * NumY + iy) * NumZ + iz; false, with nothing changed, when the count is not the grid's.
    bool setVolume(std::vector<float> values);
    // For every grid point, indexed as the volume, whether it reaches the limit lowered by dB
    // at m_Power: by its own value when the volume is held, otherwise when all three maximum
    // planes through it do, which holds for every point that does and for some that do not
    // (when the planes disagree, as no volume gives them: when any one of them does).
    std::vector<char> limitedGridPoints(float dB) const;
    // Whether the maximum planes could come from one volume: each slab's largest value the
    // same in both planes that hold it.
    bool planesAgree() const;

    // Bilinear look-ups on the maximum planes, scaled to m_Power.
    float getValueInterpolatedXY(float x, float y) const;
    float getValueInterpolatedXZ(float x, float z) const;
    float getValueInterpolatedYZ(float y, float z) const;

    // Exposure limit of this field kind at m_Frequency, and the tests against it
    // lowered by dB.
    float getLimit() const;
    bool getValueLimitedXY(float x, float y, float dB) const;
    bool getValueLimitedXZ(float x, float z, float dB) const;
    bool getValueLimitedYZ(float y, float z, float dB) const;

    // Distances to the wires in the projection of a view.
    float getDistanceXY(const float& x, const float& y, float limit) const;
    float getDistanceXZ(const float& x, const float& z) const;
    float getDistanceYZ(const float& y, const float& z) const;
    bool getDistanceLimitedXY(const float& x, const float& y, const float& limit) const;
    bool getDistanceLimitedXZ(const float& x, const float& z, const float& limit) const;
    bool getDistanceLimitedYZ(const float& y, const float& z, const float& limit) const;

    void removeOutliers();
    void updateMaxPlanes();

    // A fingerprint of what every evaluation of the data set reads: field kind, grid,
    // extents, frequency, reference power, the maximum planes' values and the wires. Equal
    // data give equal fingerprints wherever they are kept; a changed value gives another.
    // The power and margin it is shown with, its file name and draw flag are not part of it.
    std::uint64_t fingerprint() const;

private:
    // The plane p with its number of rows (na) and of values in a row (nb).
    const std::vector<float>& plane(PLANE p, unsigned& na, unsigned& nb) const;

    int m_FieldType = 0;

public:
    float m_Frequency = 0.0f;
    // The grid's extents in metres.
    float m_MinX = 0.0f, m_MaxX = 0.0f;
    float m_MinY = 0.0f, m_MaxY = 0.0f;
    float m_MinZ = 0.0f, m_MaxZ = 0.0f;

private:
    float m_ReferencePower = 0.0f;
    float m_Power = 1.0f;
    float m_SafetydB = 0.0f;
    // Points and steps along the axes.
    unsigned m_NumX = 0, m_NumY = 0, m_NumZ = 0;
    float m_StepX = 0.0f, m_StepY = 0.0f, m_StepZ = 0.0f;
    std::string m_Buffer;
    // Values indexed [ix][iy][iz], flattened as (ix * NumY + iy) * NumZ + iz; planes as
    // [first][second] flattened first * NumSecond + second.
    std::vector<float> m_NearField;
    bool m_Volume = false; // m_NearField holds values read, not zeros
    std::vector<float> m_MaxPlaneXY;
    std::vector<float> m_MaxPlaneXZ;
    std::vector<float> m_MaxPlaneYZ;
    std::vector<float> m_Geometry; // x, y, z per point
    unsigned m_GeometryCount = 0;

public:
    bool m_Plot = true;

private:
    std::string m_FileName;
    VALUE_RULE m_ValueRule = VALUE_WHOLE_VECTOR;
    STRUCTURE_RULE m_StructureRule = STRUCTURE_SEGMENTS;
    long m_SurfacePatches = 0;
    bool m_SegmentTableUnread = false;
    bool m_OverGround = false;

    // Which program wrote m_Buffer: the classic FORTRAN NEC2 or nec2c (other markers).
    bool m_Nec2c = false;
    PROBLEM m_Problem = PROBLEM_NONE;
    bool m_FurtherTables = false;

    float scale() const;
    void storeValue(float x, float y, float z, float v);
    // Nearest grid index of coordinate c on axis 0 (X), 1 (Y) or 2 (Z); false outside.
    bool nearestGridIndex(int axis, float c, unsigned& index) const;
    void clearGrid();
    // blankLines: where the text has empty lines, when known; otherwise they are searched.
    bool findTable(std::size_t& begin, std::size_t& length,
                   const std::vector<std::size_t>* blankLines = nullptr) const;
    PROBLEM readTable(ProgressCallback progress, std::size_t begin, std::size_t length);
    // The general way for tables whose lines differ in length: each line on its own.
    PROBLEM readTableLines(ProgressCallback progress, std::size_t begin, std::size_t length);
    // The grid card's coordinate flag (0 rectangular), or -1 without a card.
    int readGridCard();
    // Turns axes with negative steps around, so that every axis runs upwards.
    void normaliseGrid();
    bool refuse(PROBLEM problem);
    PROBLEM checkHeader() const;
    PROBLEM checkGrid(int flag, bool hasTable, std::size_t tableLength) const;
    // 0 E, 1 H, -1 neither heading; sets m_Nec2c. letterN: where the text has an N,
    // when known. tables: how many tables of the kind found the text has headings for.
    int detectFormat(const std::vector<std::size_t>* letterN = nullptr, int* tables = nullptr);
    static bool findBlankLine(const std::string& text, std::size_t from, std::size_t& pos);
    static bool findText(const std::string& text, const std::string& needle, std::size_t from,
                         std::size_t& pos);
    // Converts the number at p as strtod would (leading white space skipped), but reads
    // no further than end; *next gets the end of the number, or p when there is none.
    static double toDouble(const char* p, const char* end, const char** next);

    friend struct ReadNECInternals;
};
