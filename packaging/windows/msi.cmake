# Writes the installer OUTPUT for version VERSION (with the summary
# DESCRIPTION) from qelm.wxs and the files in STAGED. wixl builds it; msibuild
# then adds the folder to the system PATH at install and takes it out again at
# uninstall, which wixl cannot express.
foreach(variable IN ITEMS VERSION DESCRIPTION STAGED OUTPUT)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "msi.cmake needs ${variable}")
  endif()
endforeach()

function(check status what)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${what} failed: ${status}")
  endif()
endfunction()

# Runs one query on the installer; the query is one argument, semicolons and
# all.
function(sql query)
  execute_process(COMMAND msibuild ${OUTPUT} -q "${query}" RESULT_VARIABLE status)
  check("${status}" "${query}")
endfunction()

file(REMOVE ${OUTPUT})
execute_process(COMMAND wixl --arch x64 --define Version=${VERSION}
    --define Description=${DESCRIPTION} --output ${OUTPUT} ${CMAKE_CURRENT_LIST_DIR}/qelm.wxs
  WORKING_DIRECTORY ${STAGED} RESULT_VARIABLE status)
check("${status}" wixl)
# "=-*": set at install, removed at uninstall, in the system's environment;
# "[~];" keeps what PATH held before the folder.
sql("CREATE TABLE `Environment` (`Environment` CHAR(72) NOT NULL, \
`Name` CHAR(255) NOT NULL LOCALIZABLE, `Value` CHAR(255) LOCALIZABLE, \
`Component_` CHAR(72) NOT NULL PRIMARY KEY `Environment`)")
sql("INSERT INTO `Environment` (`Environment`, `Name`, `Value`, `Component_`) \
VALUES ('FolderInPath', '=-*PATH', '[~];[INSTALLDIR]', 'Program')")
# Where Windows Installer's own sequence places the two actions.
sql("INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) \
VALUES ('RemoveEnvironmentStrings', 3300)")
sql("INSERT INTO `InstallExecuteSequence` (`Action`, `Sequence`) \
VALUES ('WriteEnvironmentStrings', 5200)")
