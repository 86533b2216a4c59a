<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>Flowtally help</source>
        <translation>Flowtally-Hilfe</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Über</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CLinkStatic</name>
    <message>
        <source>The operating system is out
of memory or resources.</source>
        <translation>Das Betriebssystem hat nicht genügend
Speicher oder Ressourcen.</translation>
    </message>
    <message>
        <source>The specified file was not found.</source>
        <translation>Die angegebene Datei wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>The specified path was not found.</source>
        <translation>Der angegebene Pfad wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>The operating system denied
access to the specified file.</source>
        <translation>Das Betriebssystem hat den Zugriff
auf die angegebene Datei verweigert.</translation>
    </message>
    <message>
        <source>There was not enough memory to complete the operation.</source>
        <translation>Für diesen Vorgang ist nicht genügend Speicher vorhanden.</translation>
    </message>
    <message>
        <source>The .EXE file is invalid
(non-Win32 .EXE or error in .EXE image).</source>
        <translation>Die .EXE-Datei ist ungültig
(keine Win32-.EXE oder Fehler im .EXE-Abbild).</translation>
    </message>
    <message>
        <source>A sharing violation occurred. </source>
        <translation>Eine Freigabeverletzung ist aufgetreten. </translation>
    </message>
    <message>
        <source>The filename association is
incomplete or invalid.</source>
        <translation>Die Dateizuordnung ist
unvollständig oder ungültig.</translation>
    </message>
    <message>
        <source>The DDE transaction could not
be completed because the request timed out.</source>
        <translation>Die DDE-Transaktion konnte nicht
abgeschlossen werden, weil die Anforderung abgelaufen ist.</translation>
    </message>
    <message>
        <source>The DDE transaction failed.</source>
        <translation>Die DDE-Transaktion ist fehlgeschlagen.</translation>
    </message>
    <message>
        <source>The DDE transaction could not
be completed because other DDE transactions
were being processed.</source>
        <translation>Die DDE-Transaktion konnte nicht
abgeschlossen werden, weil andere DDE-Transaktionen
verarbeitet wurden.</translation>
    </message>
    <message>
        <source>There is no application associated
with the given filename extension.</source>
        <translation>Mit dieser Dateinamenerweiterung
ist keine Anwendung verknüpft.</translation>
    </message>
    <message>
        <source>The specified dynamic-link library was not found.</source>
        <translation>Die angegebene Dynamic Link Library wurde nicht gefunden.</translation>
    </message>
    <message>
        <source>Unknown Error (%1) occurred.</source>
        <translation>Unbekannter Fehler (%1) aufgetreten.</translation>
    </message>
    <message>
        <source>Unable to open hyperlink:

</source>
        <translation>Der Link kann nicht geöffnet werden:

</translation>
    </message>
</context>
<context>
    <name>CaptureSetupFailure</name>
    <message>
        <source>Error [%1]</source>
        <translation>Fehler [%1]</translation>
    </message>
    <message>
        <source>Can&apos;t setup network interface. Run the program under Administrator&apos;s rights or try another interface. (Right click -&gt; Options... -&gt; Network interface)</source>
        <translation>Die Netzwerkschnittstelle kann nicht eingerichtet werden. Starten Sie das Programm mit Administratorrechten oder wählen Sie eine andere Schnittstelle. (Rechtsklick -&gt; Optionen... -&gt; Netzwerkschnittstelle)</translation>
    </message>
</context>
<context>
    <name>DialogLocale</name>
    <message>
        <source>%1 %2</source>
        <extracomment>A calendar month in the statistics: %1 the month&apos;s name, %2 its year.</extracomment>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>%1 to %2</source>
        <extracomment>A billing period in the statistics: its first and its last day.</extracomment>
        <translation>%1 bis %2</translation>
    </message>
</context>
<context>
    <name>ExportRows</name>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <source>Can&apos;t export the statistics to %1: %2</source>
        <translation>Die Statistik kann nicht nach %1 exportiert werden: %2</translation>
    </message>
</context>
<context>
    <name>LimitAlerts</name>
    <message>
        <source>%1 of %2 since %3.</source>
        <translation>%1 von %2 seit %3.</translation>
    </message>
    <message>
        <source>Data limit reached</source>
        <translation>Datenlimit erreicht</translation>
    </message>
    <message>
        <source>This month&apos;s traffic has reached its limit: %1</source>
        <translation>Der Verkehr dieses Monats hat sein Limit erreicht: %1</translation>
    </message>
    <message>
        <source>Data limit almost reached</source>
        <translation>Datenlimit fast erreicht</translation>
    </message>
    <message>
        <source>This month&apos;s traffic has passed %1 % of its limit: %2</source>
        <translation>Der Verkehr dieses Monats hat %1 % seines Limits überschritten: %2</translation>
    </message>
</context>
<context>
    <name>MeterMenu</name>
    <message>
        <source>Options...</source>
        <translation>Optionen...</translation>
    </message>
    <message>
        <source>Statistics...</source>
        <translation>Statistik...</translation>
    </message>
    <message>
        <source>Online help</source>
        <translation>Online-Hilfe</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>Über...</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
</context>
<context>
    <name>MeterPicture</name>
    <message>
        <source>Max rate: </source>
        <translation>Max. Rate: </translation>
    </message>
    <message>
        <source>Curr rate: </source>
        <translation>Akt. Rate: </translation>
    </message>
</context>
<context>
    <name>SettingsFile</name>
    <message>
        <source>Can&apos;t save configuration to a file!</source>
        <translation>Die Einstellungen können nicht in einer Datei gespeichert werden!</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>SystemError</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
</context>
<context>
    <name>TrafficToolTip</name>
    <message>
        <source>Download: </source>
        <translation>Empfang: </translation>
    </message>
    <message>
        <source>Upload: </source>
        <translation>Senden: </translation>
    </message>
    <message>
        <source>Today: %1 down, %2 up</source>
        <translation>Heute: %1 empfangen, %2 gesendet</translation>
    </message>
    <message>
        <source>This month: %1 of %2</source>
        <translation>Dieser Monat: %1 von %2</translation>
    </message>
</context>
<context>
    <name>TrayToolTip</name>
    <message>
        <source>Not counting: flowtally-capture is not installed</source>
        <translation>Keine Zählung: flowtally-capture ist nicht installiert</translation>
    </message>
    <message>
        <source>Not counting: flowtally-capture cannot be run</source>
        <translation>Keine Zählung: flowtally-capture kann nicht ausgeführt werden</translation>
    </message>
    <message>
        <source>Not counting: no interface holds the watched address</source>
        <translation>Keine Zählung: keine Schnittstelle hat die beobachtete Adresse</translation>
    </message>
    <message>
        <source>Not counting: %1</source>
        <translation>Keine Zählung: %1</translation>
    </message>
    <message>
        <source>Not counting IPv6: the interface&apos;s IPv6 addresses cannot be followed (%1)</source>
        <translation>Keine Zählung von IPv6: die IPv6-Adressen der Schnittstelle können nicht verfolgt werden (%1)</translation>
    </message>
    <message>
        <source>%1 datagram dropped</source>
        <translation>%1 Datagramm verworfen</translation>
    </message>
    <message>
        <source>%1 datagrams dropped</source>
        <translation>%1 Datagramme verworfen</translation>
    </message>
    <message>
        <source>Not counting: flowtally-capture lacks the right to capture (CAP_NET_RAW, and CAP_BPF for the kernel&apos;s counter)</source>
        <translation>Keine Zählung: flowtally-capture fehlt das Recht zum Mitschneiden (CAP_NET_RAW, und CAP_BPF für den Zähler im Kernel)</translation>
    </message>
    <message>
        <source>Not counting: flowtally-capture does not answer</source>
        <translation>Keine Zählung: flowtally-capture antwortet nicht</translation>
    </message>
    <message>
        <source>Not counting: flowtally-capture ended without counting</source>
        <translation>Keine Zählung: flowtally-capture hat sich beendet, ohne zu zählen</translation>
    </message>
</context>
<context>
    <name>flowtally::BillingGroup</name>
    <message>
        <source>Billing month and data limit: </source>
        <translation>Abrechnungsmonat und Datenlimit: </translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>Kein Limit</translation>
    </message>
    <message>
        <source>Monthly &amp;limit:</source>
        <translation>Monats&amp;limit:</translation>
    </message>
    <message>
        <source>Month starts on &amp;day:</source>
        <translation>Monat beginnt am &amp;Tag:</translation>
    </message>
    <message>
        <source>&amp;Warn at:</source>
        <translation>&amp;Warnen bei:</translation>
    </message>
</context>
<context>
    <name>flowtally::CMeterDlg</name>
    <message>
        <source>Can&apos;t load icon</source>
        <translation>Das Symbol kann nicht geladen werden</translation>
    </message>
</context>
<context>
    <name>flowtally::COptionsDlg</name>
    <message>
        <source>Choose a network interface from the list.</source>
        <translation>Wählen Sie eine Netzwerkschnittstelle aus der Liste.</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Run on startup</source>
        <translation>Autostart</translation>
    </message>
    <message>
        <source>Network interface: </source>
        <translation>Netzwerkschnittstelle: </translation>
    </message>
    <message>
        <source>Transparent text</source>
        <translation>Text transparent</translation>
    </message>
    <message>
        <source>Count IPv6 traffic</source>
        <translation>IPv6-Verkehr zählen</translation>
    </message>
    <message>
        <source>Remember position</source>
        <translation>Position merken</translation>
    </message>
</context>
<context>
    <name>flowtally::CStatsDlg</name>
    <message>
        <source>Statistics</source>
        <translation>Statistik</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Days</source>
        <translation>&amp;Tage</translation>
    </message>
    <message>
        <source>&amp;Months</source>
        <translation>&amp;Monate</translation>
    </message>
    <message>
        <source>&amp;Chart</source>
        <translation>&amp;Diagramm</translation>
    </message>
    <message>
        <source>&amp;Export...</source>
        <translation>&amp;Exportieren...</translation>
    </message>
</context>
<context>
    <name>flowtally::ChartView</name>
    <message>
        <source>%1: downloaded %2, uploaded %3</source>
        <translation>%1: empfangen %2, gesendet %3</translation>
    </message>
</context>
<context>
    <name>flowtally::StatsDlgRows</name>
    <message>
        <source>Total</source>
        <translation>Summe</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Datum</translation>
    </message>
    <message>
        <source>Downloaded</source>
        <translation>Empfangen</translation>
    </message>
    <message>
        <source>Uploaded</source>
        <translation>Gesendet</translation>
    </message>
</context>
<context>
    <name>flowtally::UnitsGroup</name>
    <message>
        <source>Units: </source>
        <translation>Einheiten: </translation>
    </message>
    <message>
        <source>bits per second</source>
        <translation>Bit pro Sekunde</translation>
    </message>
    <message>
        <source>bytes per second</source>
        <translation>Byte pro Sekunde</translation>
    </message>
    <message>
        <source>&amp;Rates in:</source>
        <translation>&amp;Raten in:</translation>
    </message>
    <message>
        <source>&amp;Kilo is:</source>
        <translation>&amp;Kilo ist:</translation>
    </message>
</context>
</TS>
