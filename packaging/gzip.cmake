# cmake -DINPUT=file -DOUTPUT=file.gz -P gzip.cmake: compresses as Debian
# wants its documentation, at the best level and without name or time stamp.
execute_process(COMMAND gzip -9n -c "${INPUT}" OUTPUT_FILE "${OUTPUT}" COMMAND_ERROR_IS_FATAL ANY)
