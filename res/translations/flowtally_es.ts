<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es" sourcelanguage="en">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>Flowtally help</source>
        <translation>Ayuda de Flowtally</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Acerca de</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
</context>
<context>
    <name>CLinkStatic</name>
    <message>
        <source>The operating system is out
of memory or resources.</source>
        <translation>El sistema operativo se ha quedado
sin memoria o sin recursos.</translation>
    </message>
    <message>
        <source>The specified file was not found.</source>
        <translation>No se encontró el archivo especificado.</translation>
    </message>
    <message>
        <source>The specified path was not found.</source>
        <translation>No se encontró la ruta especificada.</translation>
    </message>
    <message>
        <source>The operating system denied
access to the specified file.</source>
        <translation>El sistema operativo denegó
el acceso al archivo especificado.</translation>
    </message>
    <message>
        <source>There was not enough memory to complete the operation.</source>
        <translation>No hay memoria suficiente para completar la operación.</translation>
    </message>
    <message>
        <source>The .EXE file is invalid
(non-Win32 .EXE or error in .EXE image).</source>
        <translation>El archivo .EXE no es válido
(.EXE que no es Win32 o error en la imagen .EXE).</translation>
    </message>
    <message>
        <source>A sharing violation occurred. </source>
        <translation>Se produjo una infracción de uso compartido. </translation>
    </message>
    <message>
        <source>The filename association is
incomplete or invalid.</source>
        <translation>La asociación del nombre de archivo
está incompleta o no es válida.</translation>
    </message>
    <message>
        <source>The DDE transaction could not
be completed because the request timed out.</source>
        <translation>No se pudo completar la transacción DDE
porque se agotó el tiempo de espera de la solicitud.</translation>
    </message>
    <message>
        <source>The DDE transaction failed.</source>
        <translation>Error en la transacción DDE.</translation>
    </message>
    <message>
        <source>The DDE transaction could not
be completed because other DDE transactions
were being processed.</source>
        <translation>No se pudo completar la transacción DDE
porque se estaban procesando
otras transacciones DDE.</translation>
    </message>
    <message>
        <source>There is no application associated
with the given filename extension.</source>
        <translation>No hay ninguna aplicación asociada
con la extensión de nombre de archivo indicada.</translation>
    </message>
    <message>
        <source>The specified dynamic-link library was not found.</source>
        <translation>No se encontró la biblioteca de vínculos dinámicos especificada.</translation>
    </message>
    <message>
        <source>Unknown Error (%1) occurred.</source>
        <translation>Se produjo un error desconocido (%1).</translation>
    </message>
    <message>
        <source>Unable to open hyperlink:

</source>
        <translation>No se puede abrir el vínculo:

</translation>
    </message>
</context>
<context>
    <name>CaptureSetupFailure</name>
    <message>
        <source>Error [%1]</source>
        <translation>Error [%1]</translation>
    </message>
    <message>
        <source>Can&apos;t setup network interface. Run the program under Administrator&apos;s rights or try another interface. (Right click -&gt; Options... -&gt; Network interface)</source>
        <translation>No se puede configurar la interfaz de red. Ejecute el programa con derechos de administrador o elija otra interfaz. (Clic derecho -&gt; Opciones... -&gt; Interfaz de red)</translation>
    </message>
</context>
<context>
    <name>DialogLocale</name>
    <message>
        <source>%1 %2</source>
        <extracomment>A calendar month in the statistics: %1 the month&apos;s name, %2 its year.</extracomment>
        <translation>%1 de %2</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <extracomment>A billing period in the statistics: its first and its last day.</extracomment>
        <translation>del %1 al %2</translation>
    </message>
</context>
<context>
    <name>ExportRows</name>
    <message>
        <source>Export</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Archivos CSV (*.csv)</translation>
    </message>
    <message>
        <source>Can&apos;t export the statistics to %1: %2</source>
        <translation>No se pueden exportar las estadísticas a %1: %2</translation>
    </message>
</context>
<context>
    <name>LimitAlerts</name>
    <message>
        <source>%1 of %2 since %3.</source>
        <translation>%1 de %2 desde el %3.</translation>
    </message>
    <message>
        <source>Data limit reached</source>
        <translation>Límite de datos alcanzado</translation>
    </message>
    <message>
        <source>This month&apos;s traffic has reached its limit: %1</source>
        <translation>El tráfico de este mes ha alcanzado su límite: %1</translation>
    </message>
    <message>
        <source>Data limit almost reached</source>
        <translation>Límite de datos casi alcanzado</translation>
    </message>
    <message>
        <source>This month&apos;s traffic has passed %1 % of its limit: %2</source>
        <translation>El tráfico de este mes ha superado el %1 % de su límite: %2</translation>
    </message>
</context>
<context>
    <name>MeterMenu</name>
    <message>
        <source>Options...</source>
        <translation>Opciones...</translation>
    </message>
    <message>
        <source>Statistics...</source>
        <translation>Estadísticas...</translation>
    </message>
    <message>
        <source>Online help</source>
        <translation>Ayuda en línea</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Acerca de...</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Salir</translation>
    </message>
</context>
<context>
    <name>MeterPicture</name>
    <message>
        <source>Max rate: </source>
        <translation>Vel. máx.: </translation>
    </message>
    <message>
        <source>Curr rate: </source>
        <translation>Vel. act.: </translation>
    </message>
</context>
<context>
    <name>SettingsFile</name>
    <message>
        <source>Can&apos;t save configuration to a file!</source>
        <translation>¡No se puede guardar la configuración en un archivo!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>SystemError</name>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
</context>
<context>
    <name>TrafficToolTip</name>
    <message>
        <source>Download: </source>
        <translation>Descarga: </translation>
    </message>
    <message>
        <source>Upload: </source>
        <translation>Subida: </translation>
    </message>
    <message>
        <source>Today: %1 down, %2 up</source>
        <translation>Hoy: %1 descargados, %2 subidos</translation>
    </message>
    <message>
        <source>This month: %1 of %2</source>
        <translation>Este mes: %1 de %2</translation>
    </message>
</context>
<context>
    <name>TrayToolTip</name>
    <message>
        <source>Not counting: flowtally-capture is not installed</source>
        <translation>Sin contar: flowtally-capture no está instalado</translation>
    </message>
    <message>
        <source>Not counting: flowtally-capture cannot be run</source>
        <translation>Sin contar: flowtally-capture no se puede ejecutar</translation>
    </message>
    <message>
        <source>Not counting: no interface holds the watched address</source>
        <translation>Sin contar: ninguna interfaz tiene la dirección vigilada</translation>
    </message>
    <message>
        <source>Not counting: %1</source>
        <translation>Sin contar: %1</translation>
    </message>
    <message>
        <source>Not counting IPv6: the interface&apos;s IPv6 addresses cannot be followed (%1)</source>
        <translation>Sin contar IPv6: no se pueden seguir las direcciones IPv6 de la interfaz (%1)</translation>
    </message>
    <message>
        <source>%1 datagram dropped</source>
        <translation>%1 datagrama descartado</translation>
    </message>
    <message>
        <source>%1 datagrams dropped</source>
        <translation>%1 datagramas descartados</translation>
    </message>
    <message>
        <source>Not counting: flowtally-capture lacks the right to capture (CAP_NET_RAW, and CAP_BPF for the kernel&apos;s counter)</source>
        <translation>Sin contar: flowtally-capture no tiene permiso para capturar (CAP_NET_RAW, y CAP_BPF para el contador del núcleo)</translation>
    </message>
    <message>
        <source>Not counting: flowtally-capture does not answer</source>
        <translation>Sin contar: flowtally-capture no responde</translation>
    </message>
    <message>
        <source>Not counting: flowtally-capture ended without counting</source>
        <translation>Sin contar: flowtally-capture terminó sin contar</translation>
    </message>
</context>
<context>
    <name>flowtally::BillingGroup</name>
    <message>
        <source>Billing month and data limit: </source>
        <translation>Mes de facturación y límite de datos: </translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>Sin límite</translation>
    </message>
    <message>
        <source>Monthly &amp;limit:</source>
        <translation>&amp;Límite mensual:</translation>
    </message>
    <message>
        <source>Month starts on &amp;day:</source>
        <translation>El mes empieza el &amp;día:</translation>
    </message>
    <message>
        <source>&amp;Warn at:</source>
        <translation>&amp;Avisar al:</translation>
    </message>
</context>
<context>
    <name>flowtally::CMeterDlg</name>
    <message>
        <source>Can&apos;t load icon</source>
        <translation>No se puede cargar el icono</translation>
    </message>
</context>
<context>
    <name>flowtally::COptionsDlg</name>
    <message>
        <source>Choose a network interface from the list.</source>
        <translation>Elija una interfaz de red de la lista.</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Opciones</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Run on startup</source>
        <translation>Inicio automático</translation>
    </message>
    <message>
        <source>Network interface: </source>
        <translation>Interfaz de red: </translation>
    </message>
    <message>
        <source>Transparent text</source>
        <translation>Texto transparente</translation>
    </message>
    <message>
        <source>Count IPv6 traffic</source>
        <translation>Contar tráfico IPv6</translation>
    </message>
    <message>
        <source>Remember position</source>
        <translation>Recordar posición</translation>
    </message>
</context>
<context>
    <name>flowtally::CStatsDlg</name>
    <message>
        <source>Statistics</source>
        <translation>Estadísticas</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>&amp;Days</source>
        <translation>&amp;Días</translation>
    </message>
    <message>
        <source>&amp;Months</source>
        <translation>&amp;Meses</translation>
    </message>
    <message>
        <source>&amp;Chart</source>
        <translation>&amp;Gráfico</translation>
    </message>
    <message>
        <source>&amp;Export...</source>
        <translation>&amp;Exportar...</translation>
    </message>
</context>
<context>
    <name>flowtally::ChartView</name>
    <message>
        <source>%1: downloaded %2, uploaded %3</source>
        <translation>%1: descargado %2, subido %3</translation>
    </message>
</context>
<context>
    <name>flowtally::StatsDlgRows</name>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Downloaded</source>
        <translation>Descargado</translation>
    </message>
    <message>
        <source>Uploaded</source>
        <translation>Subido</translation>
    </message>
</context>
<context>
    <name>flowtally::UnitsGroup</name>
    <message>
        <source>Units: </source>
        <translation>Unidades: </translation>
    </message>
    <message>
        <source>bits per second</source>
        <translation>bits por segundo</translation>
    </message>
    <message>
        <source>bytes per second</source>
        <translation>bytes por segundo</translation>
    </message>
    <message>
        <source>&amp;Rates in:</source>
        <translation>&amp;Velocidades en:</translation>
    </message>
    <message>
        <source>&amp;Kilo is:</source>
        <translation>&amp;Kilo es:</translation>
    </message>
</context>
</TS>
