# The station of every front end (included from src/CMakeLists.txt): the
# rules of a production desk, a run of several ports driven from one thread,
# and what each logger's run leaves on record (results.csv).
target_sources(tarvek2core PRIVATE
  station/cancelFlags.cpp
  station/exitCodes.cpp
  station/isoTime.cpp
  station/logFileName.cpp
  station/notifyQueue.cpp
  station/portHandOver.cpp
  station/portRun.cpp
  station/resultWord.cpp
  station/resultsCsv.cpp
  station/runLoop.cpp
  station/stationRules.cpp
  station/stationDesk.cpp
  station/stationRun.cpp
  station/tallyLine.cpp
  station/textWrap.cpp
  station/timeOfDay.cpp
)
if(WIN32)
  target_sources(tarvek2core PRIVATE station/lineAppend_win32.cpp station/stationFolder_win32.cpp)
  target_link_libraries(tarvek2core PUBLIC shell32)
else()
  target_sources(tarvek2core PRIVATE station/lineAppend_posix.cpp station/stationFolder_posix.cpp)
endif()
