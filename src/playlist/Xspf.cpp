/*
 * Walks the XML as a stream of tokens, with a depth counter and two flags to tell whether a
 * location stands where XSPF puts it. A track start opens a new list, its locations go into that
 * last list, and lists still empty are removed at the end. An XML error throws away everything
 * gathered so far.
 */
#include "playlist/Xspf.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <climits>

namespace playlist {

std::optional<std::vector<std::vector<std::string>>> ReadXspfLocations(std::string_view bytes) {
    if (bytes.size() > static_cast<size_t>(INT_MAX))
        return std::nullopt;
    // fromRawData does not copy, so bytes must stay alive until the loop is done.
    QXmlStreamReader reader(
        QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size())));
    std::vector<std::vector<std::string>> tracks;
    // Depth 1 is the root, 2 a trackList, 3 a track, 4 a location.
    int depth = 0;
    bool inTrackList = false, inTrack = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = reader.name();
            if (depth == 1 && name != u"playlist")
                return std::nullopt;
            if (depth == 2 && name == u"trackList") {
                inTrackList = true;
            } else if (depth == 3 && inTrackList && name == u"track") {
                inTrack = true;
                tracks.emplace_back();
            } else if (depth == 4 && inTrack && name == u"location") {
                // This consumes the end tag too, so the loop never counts it; without the
                // decrement </track> would arrive at depth 4 and leave inTrack set.
                const QString text =
                    reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
                --depth;  // the reader stands on the location's end now
                if (!text.isEmpty() && !reader.hasError())
                    tracks.back().push_back(text.toUtf8().toStdString());
            }
        } else if (token == QXmlStreamReader::EndElement) {
            // Tested before the decrement, while depth is still that of the closing element.
            if (depth == 2)
                inTrackList = false;
            else if (depth == 3)
                inTrack = false;
            --depth;
        }
    }
    if (reader.hasError())
        return std::nullopt;
    std::erase_if(tracks, [](const std::vector<std::string>& t) { return t.empty(); });
    return tracks;
}

}  // namespace playlist
