# Sets SOURCE_DATE_EPOCH, where the caller has not, to the time of the
# changelog's latest entry, so that packages made of the same source are the
# same bytes, whenever and wherever they are made.
function(set_source_date changelog)
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    return()
  endif()
  file(STRINGS ${changelog} trailer REGEX "^ -- " LIMIT_COUNT 1)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  string(REPLACE ";" "|" month "${months}")
  set(time "([0-9]+):([0-9]+):([0-9]+) ([-+])([0-9][0-9])([0-9][0-9])")
  if(NOT trailer MATCHES ", ([0-9]+) (${month}) ([0-9]+) ${time}$")
    message(FATAL_ERROR "${changelog}: its latest entry has no date")
  endif()
  set(day ${CMAKE_MATCH_1})
  list(FIND months ${CMAKE_MATCH_2} month)
  set(year ${CMAKE_MATCH_3})
  math(EXPR seconds "${CMAKE_MATCH_4} * 3600 + ${CMAKE_MATCH_5} * 60
       + ${CMAKE_MATCH_6} - (${CMAKE_MATCH_7}1) * (${CMAKE_MATCH_8} * 3600
       + ${CMAKE_MATCH_9} * 60)")
  # Days since 1970-01-01, after Howard Hinnant's days_from_civil: the year
  # is taken to start in March, so that the leap day comes last.
  if(month LESS 2)
    math(EXPR year "${year} - 1")
    math(EXPR month "${month} + 10")
  else()
    math(EXPR month "${month} - 2")
  endif()
  math(EXPR days "${year} * 365 + ${year} / 4 - ${year} / 100 + ${year} / 400
       + (153 * ${month} + 2) / 5 + ${day} - 1 - 719468")
  math(EXPR seconds "${days} * 86400 + ${seconds}")
  set(ENV{SOURCE_DATE_EPOCH} ${seconds})
endfunction()
