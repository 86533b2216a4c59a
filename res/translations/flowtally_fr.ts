<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>CAboutDlg</name>
    <message>
        <source>Flowtally help</source>
        <translation>Aide de Flowtally</translation>
    </message>
    <message>
        <source>About</source>
        <translation>À propos</translation>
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
        <translation>Le système d&apos;exploitation manque
de mémoire ou de ressources.</translation>
    </message>
    <message>
        <source>The specified file was not found.</source>
        <translation>Le fichier spécifié est introuvable.</translation>
    </message>
    <message>
        <source>The specified path was not found.</source>
        <translation>Le chemin spécifié est introuvable.</translation>
    </message>
    <message>
        <source>The operating system denied
access to the specified file.</source>
        <translation>Le système d&apos;exploitation a refusé
l&apos;accès au fichier spécifié.</translation>
    </message>
    <message>
        <source>There was not enough memory to complete the operation.</source>
        <translation>La mémoire est insuffisante pour terminer l&apos;opération.</translation>
    </message>
    <message>
        <source>The .EXE file is invalid
(non-Win32 .EXE or error in .EXE image).</source>
        <translation>Le fichier .EXE n&apos;est pas valide
(.EXE non Win32 ou erreur dans l&apos;image .EXE).</translation>
    </message>
    <message>
        <source>A sharing violation occurred. </source>
        <translation>Une violation de partage s&apos;est produite. </translation>
    </message>
    <message>
        <source>The filename association is
incomplete or invalid.</source>
        <translation>L&apos;association de nom de fichier
est incomplète ou non valide.</translation>
    </message>
    <message>
        <source>The DDE transaction could not
be completed because the request timed out.</source>
        <translation>La transaction DDE n&apos;a pas pu
être terminée car le délai de la requête a expiré.</translation>
    </message>
    <message>
        <source>The DDE transaction failed.</source>
        <translation>La transaction DDE a échoué.</translation>
    </message>
    <message>
        <source>The DDE transaction could not
be completed because other DDE transactions
were being processed.</source>
        <translation>La transaction DDE n&apos;a pas pu
être terminée car d&apos;autres transactions DDE
étaient en cours de traitement.</translation>
    </message>
    <message>
        <source>There is no application associated
with the given filename extension.</source>
        <translation>Aucune application n&apos;est associée
à l&apos;extension de nom de fichier indiquée.</translation>
    </message>
    <message>
        <source>The specified dynamic-link library was not found.</source>
        <translation>La bibliothèque de liens dynamiques spécifiée est introuvable.</translation>
    </message>
    <message>
        <source>Unknown Error (%1) occurred.</source>
        <translation>Une erreur inconnue (%1) s&apos;est produite.</translation>
    </message>
    <message>
        <source>Unable to open hyperlink:

</source>
        <translation>Impossible d&apos;ouvrir le lien :

</translation>
    </message>
</context>
<context>
    <name>CaptureSetupFailure</name>
    <message>
        <source>Error [%1]</source>
        <translation>Erreur [%1]</translation>
    </message>
    <message>
        <source>Can&apos;t setup network interface. Run the program under Administrator&apos;s rights or try another interface. (Right click -&gt; Options... -&gt; Network interface)</source>
        <translation>Impossible de configurer l&apos;interface réseau. Lancez le programme avec les droits d&apos;administrateur ou choisissez une autre interface. (Clic droit -&gt; Options... -&gt; Interface réseau)</translation>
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
        <translation>du %1 au %2</translation>
    </message>
</context>
<context>
    <name>ExportRows</name>
    <message>
        <source>Export</source>
        <translation>Exporter</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>Fichiers CSV (*.csv)</translation>
    </message>
    <message>
        <source>Can&apos;t export the statistics to %1: %2</source>
        <translation>Impossible d&apos;exporter les statistiques vers %1 : %2</translation>
    </message>
</context>
<context>
    <name>LimitAlerts</name>
    <message>
        <source>%1 of %2 since %3.</source>
        <translation>%1 sur %2 depuis le %3.</translation>
    </message>
    <message>
        <source>Data limit reached</source>
        <translation>Limite de données atteinte</translation>
    </message>
    <message>
        <source>This month&apos;s traffic has reached its limit: %1</source>
        <translation>Le trafic de ce mois a atteint sa limite : %1</translation>
    </message>
    <message>
        <source>Data limit almost reached</source>
        <translation>Limite de données presque atteinte</translation>
    </message>
    <message>
        <source>This month&apos;s traffic has passed %1 % of its limit: %2</source>
        <translation>Le trafic de ce mois a dépassé %1 % de sa limite : %2</translation>
    </message>
</context>
<context>
    <name>MeterMenu</name>
    <message>
        <source>Options...</source>
        <translation>Options...</translation>
    </message>
    <message>
        <source>Statistics...</source>
        <translation>Statistiques...</translation>
    </message>
    <message>
        <source>Online help</source>
        <translation>Aide en ligne</translation>
    </message>
    <message>
        <source>About...</source>
        <translation>À propos...</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
</context>
<context>
    <name>MeterPicture</name>
    <message>
        <source>Max rate: </source>
        <translation>Débit max : </translation>
    </message>
    <message>
        <source>Curr rate: </source>
        <translation>Débit act. : </translation>
    </message>
</context>
<context>
    <name>SettingsFile</name>
    <message>
        <source>Can&apos;t save configuration to a file!</source>
        <translation>Impossible d&apos;enregistrer la configuration dans un fichier !</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>SystemError</name>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
</context>
<context>
    <name>TrafficToolTip</name>
    <message>
        <source>Download: </source>
        <translation>Réception : </translation>
    </message>
    <message>
        <source>Upload: </source>
        <translation>Envoi : </translation>
    </message>
    <message>
        <source>Today: %1 down, %2 up</source>
        <translation>Aujourd&apos;hui : %1 reçus, %2 envoyés</translation>
    </message>
    <message>
        <source>This month: %1 of %2</source>
        <translation>Ce mois : %1 sur %2</translation>
    </message>
</context>
<context>
    <name>TrayToolTip</name>
    <message>
        <source>Not counting: flowtally-capture is not installed</source>
        <translation>Aucun comptage : flowtally-capture n&apos;est pas installé</translation>
    </message>
    <message>
        <source>Not counting: flowtally-capture cannot be run</source>
        <translation>Aucun comptage : flowtally-capture ne peut pas être lancé</translation>
    </message>
    <message>
        <source>Not counting: no interface holds the watched address</source>
        <translation>Aucun comptage : aucune interface n&apos;a l&apos;adresse surveillée</translation>
    </message>
    <message>
        <source>Not counting: %1</source>
        <translation>Aucun comptage : %1</translation>
    </message>
    <message>
        <source>Not counting IPv6: the interface&apos;s IPv6 addresses cannot be followed (%1)</source>
        <translation>Aucun comptage d&apos;IPv6 : les adresses IPv6 de l&apos;interface ne peuvent pas être suivies (%1)</translation>
    </message>
    <message>
        <source>%1 datagram dropped</source>
        <translation>%1 datagramme perdu</translation>
    </message>
    <message>
        <source>%1 datagrams dropped</source>
        <translation>%1 datagrammes perdus</translation>
    </message>
    <message>
        <source>Not counting: flowtally-capture lacks the right to capture (CAP_NET_RAW, and CAP_BPF for the kernel&apos;s counter)</source>
        <translation>Aucun comptage : flowtally-capture n&apos;a pas le droit de capturer (CAP_NET_RAW, et CAP_BPF pour le compteur du noyau)</translation>
    </message>
    <message>
        <source>Not counting: flowtally-capture does not answer</source>
        <translation>Aucun comptage : flowtally-capture ne répond pas</translation>
    </message>
    <message>
        <source>Not counting: flowtally-capture ended without counting</source>
        <translation>Aucun comptage : flowtally-capture s&apos;est arrêté sans compter</translation>
    </message>
</context>
<context>
    <name>flowtally::BillingGroup</name>
    <message>
        <source>Billing month and data limit: </source>
        <translation>Mois de facturation et limite de données : </translation>
    </message>
    <message>
        <source>No limit</source>
        <translation>Aucune limite</translation>
    </message>
    <message>
        <source>Monthly &amp;limit:</source>
        <translation>&amp;Limite mensuelle :</translation>
    </message>
    <message>
        <source>Month starts on &amp;day:</source>
        <translation>Le mois commence le &amp;jour :</translation>
    </message>
    <message>
        <source>&amp;Warn at:</source>
        <translation>&amp;Avertir à :</translation>
    </message>
</context>
<context>
    <name>flowtally::CMeterDlg</name>
    <message>
        <source>Can&apos;t load icon</source>
        <translation>Impossible de charger l&apos;icône</translation>
    </message>
</context>
<context>
    <name>flowtally::COptionsDlg</name>
    <message>
        <source>Choose a network interface from the list.</source>
        <translation>Choisissez une interface réseau dans la liste.</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Run on startup</source>
        <translation>Démarrage auto</translation>
    </message>
    <message>
        <source>Network interface: </source>
        <translation>Interface réseau : </translation>
    </message>
    <message>
        <source>Transparent text</source>
        <translation>Texte transparent</translation>
    </message>
    <message>
        <source>Count IPv6 traffic</source>
        <translation>Compter l&apos;IPv6</translation>
    </message>
    <message>
        <source>Remember position</source>
        <translation>Mémoriser la position</translation>
    </message>
</context>
<context>
    <name>flowtally::CStatsDlg</name>
    <message>
        <source>Statistics</source>
        <translation>Statistiques</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Days</source>
        <translation>&amp;Jours</translation>
    </message>
    <message>
        <source>&amp;Months</source>
        <translation>&amp;Mois</translation>
    </message>
    <message>
        <source>&amp;Chart</source>
        <translation>&amp;Graphique</translation>
    </message>
    <message>
        <source>&amp;Export...</source>
        <translation>&amp;Exporter...</translation>
    </message>
</context>
<context>
    <name>flowtally::ChartView</name>
    <message>
        <source>%1: downloaded %2, uploaded %3</source>
        <translation>%1 : reçu %2, envoyé %3</translation>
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
        <translation>Date</translation>
    </message>
    <message>
        <source>Downloaded</source>
        <translation>Reçu</translation>
    </message>
    <message>
        <source>Uploaded</source>
        <translation>Envoyé</translation>
    </message>
</context>
<context>
    <name>flowtally::UnitsGroup</name>
    <message>
        <source>Units: </source>
        <translation>Unités : </translation>
    </message>
    <message>
        <source>bits per second</source>
        <translation>bits par seconde</translation>
    </message>
    <message>
        <source>bytes per second</source>
        <translation>octets par seconde</translation>
    </message>
    <message>
        <source>&amp;Rates in:</source>
        <translation>&amp;Débits en :</translation>
    </message>
    <message>
        <source>&amp;Kilo is:</source>
        <translation>&amp;Kilo vaut :</translation>
    </message>
</context>
</TS>
