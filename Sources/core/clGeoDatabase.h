// The GPS place database: turns a photo job's GPS position into the nearest known place (name, region,
// country, distance and compass direction) from the data files of the server's "GPS" folder, and writes
// the place into the job ticket.
#pragma once

#include "core/GeoHashIndex.h"
#include "core/GeoPlaceTree.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

class ComGUIManager;
class FrameEnvironment;

class clGeoDatabase {
public:
    // Result codes of the job location update and the lookup.
    enum : long {
        kOk = 0,
        kPending = 1, // the data files are being prepared; the job is updated when they are ready
        kNoFolder = -10,
        kBadPosition = -20,
        kNoOutput = -21,
        kNoIndex = -22,
        kNoPlaceFile = -23,
    };
    // Places farther away than this are never reported (the reach of the widest ring of the search).
    static constexpr double kMaxReachKm = 10 * 37.07543666666667 * 1.42;

    // Runs a function on the GUI thread later (from any thread).
    using Poster = std::function<void(std::function<void()>)>;

    clGeoDatabase();
    ~clGeoDatabase();
    clGeoDatabase(const clGeoDatabase&) = delete;
    clGeoDatabase& operator=(const clGeoDatabase&) = delete;

    // With a poster, converting the data files and loading or building the index run on a worker thread
    // and the jobs that arrive meanwhile are updated when it is done; without one everything runs at once.
    void SetBackgroundPoster(Poster poster) { m_poster = std::move(poster); }
    // Where the user interface's language comes from (the frame); English without one.
    void SetLanguageSource(FrameEnvironment* environment) { m_languageSource = environment; }

    // Reads the job's GPS position, finds the nearest place and writes it under
    // "Input/Exif/GPS/Location"; 0, kPending or a negative code (then nothing is written).
    long UpdateJobLocation(ComGUIManager* manager, int ticketKind, int jobId);

    // Texts are UTF-8; each output may be null, but not all three texts.
    long FindNearestPlace(double latitude, double longitude, const std::string& folder, int language, std::string* name,
        std::string* region, std::string* country, double* distance, std::string* direction);

    static std::string LookupRegionName(
        const std::string& path, const std::string& countryCode, const std::string& regionCode);
    static std::string LookupCountryName(const std::string& path, const std::string& countryCode, int language);
    // Takes the region's words out of a place name ("Springfield, Illinois" in the region Illinois): only a
    // whole comma-separated component or a bracketed region goes, never words inside the place's own name
    // ("New York City" in the region New York stays).
    static void StripRegionWords(std::string& name, const std::string& region, const std::string& regionCode);
    // The same for the country's words.
    static void StripCountryWords(std::string& name, const std::string& country, const std::string& region);
    static double DistanceKm(double latitude1, double longitude1, double latitude2, double longitude2);
    static std::string DirectionText(double latitude1, double longitude1, double latitude2, double longitude2);

    // Converts the source list when "GeoID.txt" or "Country.txt" is missing, and then removes the index
    // file that belonged to the old list. The conversion's code, or 0 when nothing was to do.
    static long PrepareFiles(const std::string& folder);
    static bool NeedsConversion(const std::string& folder);

    // Loads the index of folder, or builds it when there is no index file or it does not fit the place
    // list; the code of the last step.
    long EnsureIndex(const std::string& folder);
    const GeoHashIndex* Index() const { return m_pIndex.get(); }

    // The cell of the nearest place within kMaxReachKm, or -1 (the place found first in the place list on equal
    // distances). Needs an index.
    int FindNearestCell(double latitude, double longitude);
    // The same answer by looking at every place (the reference for tests and the benchmark).
    static int BruteForceNearestCell(const GeoHashIndex& index, double latitude, double longitude);
    // Places whose distance the last FindNearestCell measured.
    int LastCellsVisited() const { return m_cellsVisited; }

    const std::string& Folder() const { return m_strFolder; }
    bool IsPreparing() const { return m_worker.joinable(); }

private:
    struct PendingJob {
        ComGUIManager* manager;
        int ticketKind;
        int jobId;
    };

    struct Prepared {
        std::unique_ptr<GeoHashIndex> index;
        GeoPlaceTree tree; // made with the index (on the preparing worker when there is one)
    };
    void StartPreparation();
    void OnPrepared(std::shared_ptr<Prepared> prepared);
    bool ReadPlaceLine(int offset, const std::string& folder, std::string& line, long& code);

    std::string m_strVersion = "v1.0";
    std::string m_strFolder;
    int m_nLanguage = -1;
    std::unique_ptr<GeoHashIndex> m_pIndex;
    double m_dLatitude = 0.0;
    double m_dLongitude = 0.0;
    std::string m_strName;
    std::string m_strRegion;
    std::string m_strCountry;
    std::string m_strDirection;
    double m_dDistance = 0.0;

    GeoPlaceTree m_tree;
    int m_cellsVisited = 0;

    Poster m_poster;
    FrameEnvironment* m_languageSource = nullptr;
    std::thread m_worker;
    std::vector<PendingJob> m_pending;
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};
