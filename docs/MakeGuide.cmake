# cmake -DPANDOC=... -DOUTPUT=.../guide.html -P MakeGuide.cmake, run in docs/: guide.md with its
# style and pictures in one HTML file. pandoc 2.19 renamed --self-contained --embed-resources.
execute_process(COMMAND ${PANDOC} --version OUTPUT_VARIABLE version_text)
string(REGEX MATCH "pandoc[^ ]* ([0-9]+)\\.([0-9]+)" _ "${version_text}")
if(CMAKE_MATCH_1 GREATER 2 OR (CMAKE_MATCH_1 EQUAL 2 AND CMAKE_MATCH_2 GREATER_EQUAL 19))
    set(one_file --embed-resources --standalone)
else()
    set(one_file --self-contained)
endif()
execute_process(
    COMMAND ${PANDOC} guide.md --from markdown --to html5 ${one_file} --toc --toc-depth=2
        --metadata lang=fr --css guide.css --resource-path . --output ${OUTPUT}.tmp
    RESULT_VARIABLE failed)
if(failed)
    file(REMOVE ${OUTPUT}.tmp)
    message(FATAL_ERROR "pandoc could not make ${OUTPUT}")
endif()
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
