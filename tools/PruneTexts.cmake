# cmake -DDIR=<resource folder> -DKEEP=<a.txt,b.txt,...> -P PruneTexts.cmake
# Removes the text files of the resource folder that no longer come from
# assets/text, so that the folder holds exactly the program's files.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" KEEP "${KEEP}")
file(GLOB present "${DIR}/*.txt")
foreach(path ${present})
  get_filename_component(name "${path}" NAME)
  if(NOT name IN_LIST KEEP)
    message(STATUS "Removing ${name}, no longer in assets/text")
    file(REMOVE "${path}")
  endif()
endforeach()
