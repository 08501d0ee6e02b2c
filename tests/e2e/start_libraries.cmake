# Fails when the game program names a library among those it must load only
# when they are used (the video decoder's, the sound mixer's), so the game
# starts without them and where they are not installed. Run with -DPROGRAM=<the game> -DOBJDUMP=<objdump>.
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cannot read ${PROGRAM}")
endif()
string(REGEX MATCHALL "NEEDED +[^\n]+" needed "${headers}")
foreach(line ${needed})
  if(line MATCHES "lib(avformat|avcodec|avutil|swscale|swresample|SDL2_mixer)")
    message(FATAL_ERROR "the game loads ${line} at start")
  endif()
endforeach()
message(STATUS "${needed}")
